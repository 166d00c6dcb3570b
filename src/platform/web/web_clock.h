// The web machine's clock: the emulated display's refreshes at 70.086 Hz
// counted from the page's monotonic milliseconds, whatever rate the browser
// draws at. Absolute times from one origin, so no error accumulates.
#pragma once

#include <cstdint>

#include "platform/machine.h"

// Refreshes begun by the given time since the origin (milliseconds, >= 0).
inline uint32_t webRefreshesAt(double milliseconds) {
    if (!(milliseconds > 0.0)) return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(milliseconds * 1000.0) * int64_t{displayRefreshMilliHertz} / 1000000000);
}

// The time since the origin at which the given refresh begins, milliseconds.
inline double webRefreshStartMs(uint32_t refresh) {
    // The first microsecond at which webRefreshesAt reaches the refresh.
    int64_t micros = (static_cast<int64_t>(refresh) * 1000000000 + int64_t{displayRefreshMilliHertz} - 1) / int64_t{displayRefreshMilliHertz};
    return static_cast<double>(micros) / 1000.0;
}

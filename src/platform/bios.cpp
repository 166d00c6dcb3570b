// BIOS tick counter derived from the machine's refresh clock.
#include "platform/bios.h"

#include "platform/machine.h"

namespace {
// Set by each read and cleared at each frame boundary; still set at a read means the caller is
// polling.
bool readSinceBoundary = false;
}

void noteFrameBoundary() {
    readSinceBoundary = false;
}

// One division at the end keeps the fractions: 70086 refreshes give 1193182000 / 65536 = 18206
// ticks.
uint32_t biosTicksAfterRefreshes(uint64_t refreshes) {
    // ticks = refreshes / 70.086 Hz * (1193182 / 65536) Hz
    return static_cast<uint32_t>(refreshes * biosTimerInputHertz * 1000ull /
                                 (biosTimerDivisor * displayRefreshMilliHertz));
}

uint32_t biosTickCount() {
    Machine& machine = currentMachine();
    if (readSinceBoundary) {
        machine.frameBoundary();
    }
    readSinceBoundary = true;
    uint64_t ticks = uint64_t{machine.biosTickOrigin()} + biosTicksAfterRefreshes(machine.refreshes());
    // Wraps at midnight, like the BIOS counter.
    return static_cast<uint32_t>(ticks % biosTicksPerDay);
}

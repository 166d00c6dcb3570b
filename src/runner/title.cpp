// The title fade, timed by the BIOS tick counter because the music clock is
// not running yet.
#include "runner/title.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "display/frame.h"
#include "image/image.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "runner/assets.h"

namespace {

// Ticks from start to now, also across midnight, when the counter restarts at
// 0 (the BIOS then counts on from there).
int32_t ticksSince(uint32_t start) {
    uint32_t now = biosTickCount();
    if (now < start) now += biosTicksPerDay;
    return static_cast<int32_t>(now - start);
}

}  // namespace

void titleFade() {
    const auto* title = static_cast<const Image*>(assets[5]);
    std::memcpy(frame, title->pixels, 256000);

    uint32_t start = biosTickCount();
    float angle = 0.0f;
    for (;;) {
        if (angle >= 3.14159265358979323846 || keyWaiting()) break;
        int32_t t = ticksSince(start);
        double a = t * 0.025;
        angle = static_cast<float>(a);
        float level = static_cast<float>(std::sin(a) * 255.0);
        if (level < 0.0f) level = 0.0f;
        if (level > 255.0f) level = 255.0f;
        present(frame, 0, level);
    }

    uint32_t hold = biosTickCount();
    while (ticksSince(hold) < 20) {
    }
}

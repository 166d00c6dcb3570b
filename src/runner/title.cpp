// The title fade, timed by the BIOS tick counter because the music clock is
// not running yet.
#include "runner/title.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/crt_math.h"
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
    // The title picture is 320 x 200 true colour, exactly the frame; a
    // smaller one is copied as far as it goes and the frame's rest is black.
    const auto* title = static_cast<const Image*>(assets[5]);
    std::size_t frameBytes = std::size_t(screenWidth) * std::size_t(screenHeight) * std::size_t(screenBytesPerPixel);
    std::size_t titleBytes = std::size_t(title->width) * std::size_t(title->height) * std::size_t(title->bytesPerPixel);
    std::size_t copied = std::min(frameBytes, titleBytes);
    std::memcpy(frame, title->pixels, copied);
    std::memset(reinterpret_cast<uint8_t*>(frame) + copied, 0, frameBytes - copied);

    uint32_t start = biosTickCount();
    float angle = 0.0f;
    for (;;) {
        if (angle >= 3.14159265358979323846 || keyWaiting()) break;
        int32_t t = ticksSince(start);
        double a = t * 0.025;
        angle = static_cast<float>(a);
        float level = static_cast<float>(crt::sin(a) * 255.0);
        if (level < 0.0f) level = 0.0f;
        if (level > 255.0f) level = 255.0f;
        present(frame, 0, level);
    }

    uint32_t hold = biosTickCount();
    while (ticksSince(hold) < 20) {
    }
}

// Part three: seven pairs of pictures on a carousel, drawn as perspective
// sprites over a zoom echo of the previous frame that streams their trails
// outward, faded in at the start and out over the last rows.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/crt_math.h"
#include "base/numeric.h"
#include "display/frame.h"
#include "engine3d/scene_draw.h"
#include "image/image.h"
#include "parts/part_common.h"
#include "parts/parts.h"
#include "platform/console.h"
#include "runner/assets.h"
#include "runner/music_clock.h"

namespace {

constexpr int carouselSlots = 7;

// One pass of the echo: frame pixel k takes previous-frame pixel m at half
// brightness, m found by the affine 16.16 walk (u, v) with u stepping by a
// along a row and by b down a column, v the other way round. A pixel whose m
// falls outside the frame keeps what it holds.
void zoomEcho(uint32_t* target, const uint32_t* previous, int32_t a, int32_t b, int32_t u0, int32_t v0) {
    int32_t rowU = u0;
    int32_t rowV = v0;
    uint32_t* pixel = target;
    for (int32_t y = 0; y < 200; ++y) {
        int32_t u = rowU;
        int32_t v = rowV;
        for (int32_t x = 0; x < 320; ++x) {
            int32_t ux = u >> 16;
            if (ux < 0 || ux >= 320) ux %= 320;
            int32_t vy = v >> 16;
            if (vy < 0 || vy >= 200) vy %= 200;
            const int32_t m = ux + 320 * vy;
            if (m >= 0 && m < 64000) pixel[x] = (previous[m] >> 1) & 0x007F7F7Fu;
            u += a;
            v += b;
        }
        rowU += b;
        rowV += a;
        pixel += 320;
    }
}

}  // namespace

void runPartThree(int32_t endPosition, int32_t endRow) {
    refreshCount = 0;
    std::vector<uint32_t> previousFrame(64000, 0);
    std::memset(frame, 0, 64000 * sizeof(uint32_t));
    bool fadeInTaken = false;
    bool fadeOutTaken = false;
    uint32_t fadeInStart = 0;
    uint32_t fadeOutStart = 0;

    const Image* upper[carouselSlots];
    const Image* lower[carouselSlots];
    double phase[carouselSlots];
    for (int j = 0; j < carouselSlots; ++j) {
        upper[j] = &picture(j % 2 == 0 ? 20 : 23);
        lower[j] = &picture(48 + j);
        phase[j] = j * 6.2831853 * 0.14285714285714285;
    }

    for (;;) {
        float fade = static_cast<float>(35.0 * crt::sin(0.02532 * now()) + 220.0);

        const double theta = 0.04 * crt::sin(0.02424 * now());
        const double zoom = 1.0 + 0.1 * crt::sin(0.01 * now());
        const int32_t a = truncToInt32(zoom * 65536.0 * 0.9 * crt::cos(theta));
        const int32_t b = truncToInt32(zoom * 65536.0 * 0.9 * crt::sin(theta));
        const int32_t u0 = truncToInt32(10485760.0 - 160.0 * a);
        const int32_t v0 = truncToInt32(6553600.0 - 100.0 * a);
        zoomEcho(frame, previousFrame.data(), a, b, u0, v0);

        for (int j = 0; j < carouselSlots; ++j) {
            const double angle = 0.0154 * now() + phase[j];
            const float x = static_cast<float>(75.0 * crt::sin(angle));
            const float z = static_cast<float>(200.0 + 90.0 * crt::cos(angle));
            drawPointSprite(frame, upper[j], x, -20.0f, z, 160, 100);
            drawPointSprite(frame, lower[j], x, 20.0f, z, 160, 100);
        }

        if (!fadeInTaken && musicReached(8, 0)) {
            fadeInStart = now();
            fadeInTaken = true;
        }
        if (fadeInTaken) {
            const double level = static_cast<double>(now() - fadeInStart) * fade * 0.04;
            fade = static_cast<float>(std::clamp(level, 0.0, 255.0));
        }
        if (!fadeOutTaken && musicReached(9, 52)) {
            fadeOutStart = now();
            fadeOutTaken = true;
        }
        if (fadeOutTaken) {
            const double level = 255.0 - static_cast<double>(now() - fadeOutStart) * fade * 0.04;
            fade = static_cast<float>(std::clamp(level, 0.0, 255.0));
        }

        std::memcpy(previousFrame.data(), frame, 64000 * sizeof(uint32_t));
        present(frame, 0, fade);
        if (keyWaiting() || musicReached(endPosition, endRow)) break;
    }
}

// Part two: 64 bobs swinging across the whole screen, wrapping at its edges,
// over the previous frame fed back rotated, shrunk by 1.6, halved and tiled;
// the rotation jumps on the beat and the picture fades out at position 8.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/crt_math.h"
#include "base/numeric.h"
#include "base/random.h"
#include "display/frame.h"
#include "draw2d/blit.h"
#include "image/image.h"
#include "parts/part_common.h"
#include "parts/part_two.h"
#include "parts/parts.h"
#include "parts/swarm_bob.h"
#include "platform/console.h"
#include "runner/assets.h"
#include "runner/music_clock.h"

namespace {

constexpr int bobCount = 64;
constexpr int pixelCount = 64000;

void setUpSwarm(SwarmBob* bobs) {
    for (int i = 0; i < bobCount; ++i) {
        SwarmBob& bob = bobs[i];
        bob.centreX = 160.0f;
        bob.centreY = 100.0f;
        bob.radiusX = 200.0f;
        bob.radiusY = 120.0f;
        bob.kind = i < 50 ? 2 : 3;
        drawSwarmBobMotion(bob, 0.0001);
    }
}

int32_t screenY(float y) {
    return truncToInt32(0.8 * (static_cast<double>(y) - 100.0) + 100.0);
}

// The angles are a function of time, set after the position is taken, so
// the bobs run one frame behind it. The screen wraps at its edges.
void drawSwarm(SwarmBob* bobs, uint8_t* intensity, float time) {
    std::memset(intensity, 0, pixelCount);
    addSwarm(
        bobs, bobCount,
        [time](SwarmBob& bob) {
            bob.phaseX = time * bob.speedX;
            bob.phaseY = time * bob.speedY;
        },
        [&](const Image& bobPicture, const SwarmBob& bob, int32_t ceiling) {
            addBobWrapped(intensity, bobPicture, swarmScreenX(bob.x), screenY(bob.y), screenWidth, ceiling);
        });
}

// The remainders of every integer part a coordinate can have (its top 16
// bits, signed) by 320 and by 200, keeping the dividend's sign, the second
// times 320: the tiling looked up instead of divided out per pixel.
struct TileRemainders {
    int16_t column[65536];
    int32_t rowStart[65536];
    TileRemainders() {
        for (int i = 0; i < 65536; ++i) {
            const int32_t whole = static_cast<int16_t>(static_cast<uint16_t>(i));
            column[i] = static_cast<int16_t>(whole % 320);
            rowStart[i] = 320 * (whole % 200);
        }
    }
};

const TileRemainders& tileRemainders() {
    static const TileRemainders remainders;
    return remainders;
}

}  // namespace

// The frame is its own texture: each pixel reads the frame at a rotated,
// scaled position (16.16), tiled by remainders that keep the dividend's
// sign, so pixels already rewritten in this pass are read back.
void composePlane(const uint8_t* intensity, const uint32_t* ramp, int32_t stepC, int32_t stepS) {
    const TileRemainders& tiles = tileRemainders();
    uint32_t* pixels = frame;
    const uint32_t c = static_cast<uint32_t>(stepC);
    const uint32_t s = static_cast<uint32_t>(stepS);
    uint32_t rowU = 10485760u - 160u * s;
    uint32_t rowV = 72089600u - 100u * c;
    int k = 0;
    for (int y = 0; y < 200; ++y, rowU += c, rowV -= s) {
        uint32_t u = rowU;
        uint32_t v = rowV;
        for (int x = 0; x < 320; ++x, ++k, u += s, v += c) {
            const int glow = intensity[k];
            if (glow != 0) {
                pixels[k] = ramp[glow];
                continue;
            }
            int32_t m = tiles.column[u >> 16] + tiles.rowStart[v >> 16];
            if (m < 0) m = 0;
            pixels[k] = (pixels[m] >> 1) & 0x7F7F7Fu;
        }
    }
}

void runPartTwo(int32_t endPosition, int32_t endRow) {
    std::vector<uint8_t> intensity(pixelCount);
    SwarmBob bobs[bobCount];
    setUpSwarm(bobs);

    // The music is asked first: once it is there the first frame is drawn
    // at once, without giving up a refresh to the key test.
    while (!musicReached(6, 4) && !keyWaiting()) {
    }

    const SwarmRamp ramp = swarmRampColours();

    float twistAngle = 0.0f;
    bool kicked = false;
    bool fadeTaken = false;
    uint32_t fadeStart = 0;
    do {
        const float time = static_cast<float>(0.1 * now());
        drawSwarm(bobs, intensity.data(), time);

        float pulseLevel = static_cast<float>(64.0 * crt::sin(0.03 * now()) + 191.0);

        // One kick per eight-row window, on rows 3..6 of it.
        const uint32_t window = static_cast<uint32_t>(musicRow.load() - 3) >> 2;
        if ((window & 1) == 0) {
            if (!kicked) {
                twistAngle = static_cast<float>(twistAngle + 0.5);
                kicked = true;
            }
        } else {
            kicked = false;
        }

        const double angle = 0.01 * now() + twistAngle;
        const int32_t stepC = truncToInt32(65536.0 * 1.6 * crt::cos(angle));
        const int32_t stepS = truncToInt32(65536.0 * 1.6 * crt::sin(angle));
        composePlane(intensity.data(), ramp.colour, stepC, stepS);

        if (musicPosition.load() == 8 && !fadeTaken) {
            fadeStart = now();
            fadeTaken = true;
        }
        if (fadeTaken) {
            const uint32_t t = now();
            const double level = 255.0 - static_cast<double>(t - fadeStart) * pulseLevel * 0.04;
            pulseLevel = static_cast<float>(std::clamp(level, 0.0, 255.0));
        }
        present(frame, 0, pulseLevel);
    } while (!keyWaiting() && !musicReached(endPosition, endRow));
}

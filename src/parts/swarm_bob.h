// One glowing bob of the swarms of parts one and two: it circles a centre on
// an orbit of two radii, each angle advancing with its own speed; and what
// both parts draw the same way: the screen column, the ramp colours and the
// glow and core passes.
#pragma once

#include <cstdint>

#include "base/crt_math.h"
#include "base/numeric.h"
#include "base/random.h"
#include "draw2d/blit.h"
#include "image/image.h"
#include "parts/part_common.h"

struct SwarmBob {
    int32_t kind;  // 0..3: the glow and core pictures (slots 25 + kind, 30 + kind)
    float centreX;
    float centreY;
    float radiusX;
    float radiusY;
    float phaseX;  // radians
    float phaseY;
    float speedX;  // radians per frame (part two: per tenth of a refresh)
    float speedY;
    float x;       // position, written every frame
    float y;
};

// Asset slots of a kind's pictures.
constexpr int swarmGlowSlot(int32_t kind) {
    return 25 + kind;
}
constexpr int swarmCoreSlot(int32_t kind) {
    return 30 + kind;
}
// Slot of the picture whose palette colours the intensity buffers.
constexpr int swarmRampSlot = 25;
// Highest value the two bob passes leave in an intensity buffer.
constexpr int swarmIntensityCeiling = 24;

// A bob's nine draws from the shared sequence, in set-up order: one value
// and then two more discarded, the two phases (0..0.999 radians), the two
// speeds (0..999 times speedStep), two more discarded.
inline void drawSwarmBobMotion(SwarmBob& bob, double speedStep) {
    nextRandom();
    nextRandom();
    nextRandom();
    bob.phaseX = static_cast<float>((nextRandom() % 1000) * 0.001);
    bob.phaseY = static_cast<float>((nextRandom() % 1000) * 0.001);
    bob.speedX = static_cast<float>((nextRandom() % 1000) * speedStep);
    bob.speedY = static_cast<float>((nextRandom() % 1000) * speedStep);
    nextRandom();
    nextRandom();
    bob.x = 0.0f;
    bob.y = 0.0f;
}

// The screen column of a swarm position: the swarm drawn at 0.8 of its size
// about the middle column.
inline int32_t swarmScreenX(float x) {
    return truncToInt32(0.8 * (static_cast<double>(x) - 160.0) + 160.0);
}

// The colours of intensities 0..24 from the ramp picture's palette.
struct SwarmRamp {
    uint32_t colour[swarmIntensityCeiling + 1];
};

inline SwarmRamp swarmRampColours() {
    SwarmRamp ramp{};
    const uint8_t* palette = picture(swarmRampSlot).palette;
    for (int i = 0; i <= swarmIntensityCeiling; ++i) ramp.colour[i] = paletteColour(palette, i);
    return ramp;
}

// Adds a swarm to an intensity buffer in its two passes: each bob placed on
// its orbit, moved on by moveBob (its new phases count from the next frame)
// and its glow added with ceiling 7; then each bob's core with ceiling 24.
// addPicture(picture, bob, ceiling) draws one picture at one bob.
template <typename MoveBob, typename AddPicture>
void addSwarm(SwarmBob* bobs, int count, MoveBob moveBob, AddPicture addPicture) {
    for (int i = 0; i < count; ++i) {
        SwarmBob& bob = bobs[i];
        bob.x = static_cast<float>(bob.centreX + bob.radiusX * crt::sin(static_cast<double>(bob.phaseX)));
        bob.y = static_cast<float>(bob.centreY + bob.radiusY * crt::cos(static_cast<double>(bob.phaseY)));
        moveBob(bob);
        addPicture(picture(swarmGlowSlot(bob.kind)), bob, 7);
    }
    for (int i = 0; i < count; ++i) {
        addPicture(picture(swarmCoreSlot(bobs[i].kind)), bobs[i], swarmIntensityCeiling);
    }
}

// One glowing bob of the swarms of parts one and two: it circles a centre on
// an orbit of two radii, each angle advancing with its own speed.
#pragma once

#include <cstdint>

#include "base/random.h"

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

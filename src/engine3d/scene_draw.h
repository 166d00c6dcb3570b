// Scene transform and drawing: the view matrix from the first camera, curve
// resampling into camera space, and the perspective additive sprite every
// point is drawn as (also used directly by the carousel and the swarm).
#pragma once

#include <cstdint>

#include "engine3d/scene.h"

class Image;

// Rebuilds the view matrix, then transforms every object in list order.
void transform(Scene* scene);
// Sets the scene's view from its first camera (the scene must have one).
void buildViewMatrix(Scene* scene);
// Allocates the point arrays on the first call, resamples the curve when
// dirty, fills viewPoints and clears dirty.
void transform(Object3d* object);

// Draws every object; mode 0: one sprite per point, 1: five (a cross of
// offsets), 2: the point and the point scaled by 1.5; any other mode nothing.
void draw(Scene* scene, int32_t mode);
void draw(Object3d* object, int32_t mode);

// One sprite of image (32-bit pixels, 0 transparent) at camera-space (x, y, z)
// scaled by 256 / z about (centreX, centreY), added with saturation into
// pixels (rows of 320). Nothing is drawn for z <= 0, very far points, or a
// sprite touching any edge of the frame.
void drawPointSprite(uint32_t* pixels, const Image* image, float x, float y, float z,
                     int32_t centreX, int32_t centreY);

// One row of a sprite: texel columns[c] of texelRow added into destination[c]
// for c = 0..count - 1, zero texels skipped.
void addSpriteRow(uint32_t* destination, const uint32_t* texelRow, const int32_t* columns, int32_t count);
// Its forms, the same pixels each, for tests and benchmarks: a plain loop,
// SSE2 (the plain loop where there is none) and AVX2 with gathered texels
// (nullptr where the processor lacks it). addSpriteRow uses the best.
using SpriteRowAdder = void (*)(uint32_t* destination, const uint32_t* texelRow, const int32_t* columns,
                                int32_t count);
SpriteRowAdder plainSpriteRowAdder();
SpriteRowAdder sse2SpriteRowAdder();
SpriteRowAdder avx2SpriteRowAdder();

// The saturating per-channel add of the sprite kernel: bytes 0..2 become
// min(255, a + b), byte 3 becomes 0.
inline uint32_t addSaturated(uint32_t a, uint32_t b) {
    constexpr uint32_t low = 0x007F7F7Fu;
    constexpr uint32_t high = 0x00808080u;
    const uint32_t lowSum = (a & low) + (b & low);  // no carry crosses a byte
    const uint32_t sum = lowSum ^ ((a ^ b) & high);
    const uint32_t carry = ((a & b) | ((a | b) & lowSum)) & high;
    return sum | ((carry >> 7) * 0xFFu);
}

// The drawing kernels as they were before their speed-ups: plain loops over
// the multiplication tables. Tests check the fast kernels against these over
// random and edge inputs; benchmarks time both in the same run.
#pragma once

#include <cstdint>

#include "draw2d/grid_map.h"

// The table-driven grid mapper (scaleTable must be built).
void referenceGridMap(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture);
void referenceGridMapAdd(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture);

// Part one's main-phase composition, per pixel through scaleTable and
// blendTable, on the frame and display memory globals.
struct SwarmRamp;
void referenceComposeMainPhase(const uint8_t* glowBuffer, const uint32_t* overlayBuffer, const SwarmRamp& ramp,
                               uint32_t scroll, int32_t backgroundLevel, int32_t startPosition, int32_t startRow);

// The true-colour sprite cross-fades, one pixel at a time through blendTable.
class Image;
void referenceBlendSprite(uint32_t* destination, const Image& picture, int32_t x, int32_t y, float level,
                          int32_t destinationWidth);
void referenceBlendSpriteMirrored(uint32_t* destination, const Image& picture, int32_t x, int32_t y, float level,
                                  int32_t destinationWidth);

// Part two's fed-back plane with a division (remainder) per pixel, on the
// frame global.
void referenceComposePlane(const uint8_t* intensity, const uint32_t* ramp, int32_t stepC, int32_t stepS);

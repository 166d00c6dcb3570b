// The block-interpolated grid mapper: texture coordinates and a light level
// given at the corners of 8 x 8 pixel blocks, every pixel filled by bilinear
// interpolation in 16.16 fixed point from a 256 x 256 true-colour texture
// shaded through scaleTable.
#pragma once

#include <cstdint>

// One grid point, all 16.16: texture column, texture row, shade level.
struct GridPoint {
    int32_t u;
    int32_t v;
    int32_t light;
};

constexpr int mapGridColumns = 41;
constexpr int mapGridRows = 26;

// Point [j][i] belongs to pixel (8i, 8j); column 40 and row 25 are the right
// and bottom edges. Written by the tunnel caster and by part four.
extern GridPoint mapGrid[mapGridRows][mapGridColumns];

// Overwrites the 320 x 200 destination (stride 320) with the mapped texture
// (texture: 256 x 256 pixels of blue, green, red, fourth byte).
void gridMap(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture);
// Adds the mapped texture to the destination, one 32-bit addition per pixel
// (a channel passing 255 carries into the next).
void gridMapAdd(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture);

// The mapper's forms, pixel for pixel the same: plain loops through
// scaleTable, SSE2 (the plain loops where there is none) and AVX2 (nullptr
// where the processor lacks it). gridMap and gridMapAdd use the best one;
// tests and benchmarks name them.
struct GridMapKernels {
    const char* name;
    void (*map)(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture);
    void (*add)(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture);
};
extern const GridMapKernels plainGridMapKernels;
extern const GridMapKernels sse2GridMapKernels;
const GridMapKernels* avx2GridMapKernels();
const GridMapKernels& bestGridMapKernels();

// The per-step change between two texture coordinates d apart over 8 steps:
// the low 24 bits of d as a signed number, divided by 8 rounding down, so
// coordinates wrap around the texture the short way.
inline int32_t wrappedStep(int32_t difference) {
    return static_cast<int32_t>(static_cast<uint32_t>(difference) << 8) >> 11;
}

// Sprite and bob blitters: pictures copied into the frame or a buffer,
// centred on a position, with one transparent value and one combining rule
// each (palette copy, cross-fade through blendTable, saturating add into an
// 8-bit intensity buffer), and the push transition.
#pragma once

#include <cstdint>
#include <cstring>

#include "draw2d/tables.h"

class Image;

// Palette index of blendOverlay that darkens the frame to half brightness.
constexpr int shadowIndex = 20;
// Pixels of a 320 x 200 buffer: the bound of the linear destination index.
constexpr int32_t blitBufferPixels = 64000;

// The frame (stride screenWidth): palettised picture, index 254 transparent.
void drawSprite(const Image& picture, int32_t x, int32_t y);
// The same with every source row read right to left.
void drawSpriteMirrored(const Image& picture, int32_t x, int32_t y);

// Cross-fades a true-colour picture into a 32-bit buffer of the given width
// by level (trunc(level) & 255); black source pixels are skipped. Pixels whose
// linear index falls outside 0..63,999 are dropped.
void blendSprite(uint32_t* destination, const Image& picture, int32_t x, int32_t y, float level,
                 int32_t destinationWidth);
// The same with source rows read right to left and no transparent value.
void blendSpriteMirrored(uint32_t* destination, const Image& picture, int32_t x, int32_t y,
                         float level, int32_t destinationWidth);

// Adds a palettised picture's indices (0 transparent) into an 8-bit buffer,
// each touched byte becoming min(ceiling, byte + amount).
void addBob(uint8_t* destination, const Image& picture, int32_t x, int32_t y, int32_t destinationWidth,
            int32_t ceiling);
// The same on a buffer of 64,000 bytes whose linear index wraps around, so
// a bob leaving one edge comes back at the opposite one.
void addBobWrapped(uint8_t* destination, const Image& picture, int32_t x, int32_t y,
                   int32_t destinationWidth, int32_t ceiling);

// Cross-fades a palettised 320 x 200 picture over rows firstRow..endRow - 1 of
// the frame by level: index 0 transparent, shadowIndex the frame pixel halved.
void blendOverlay(const Image& picture, float level, int32_t firstRow, int32_t endRow);

// Slides a true-colour picture (200 rows) right across the frame by offset,
// with the full-screen buffer following in from the left; zero picture
// pixels are transparent.
void pushPicture(const uint32_t* buffer, const Image& picture, int32_t offset);

// The weight of a float level: truncated toward zero, low 8 bits.
int32_t blendWeight(float level);

// The cross-fade row of weight k (0..255), indexed by a difference -255..255.
inline const int16_t* blendRow(int32_t weight) {
    return blendTable + weight * 512 + 256;
}

// Moves every colour channel of destination toward source by one blendTable
// row; the fourth byte comes out 0.
inline uint32_t crossFadePixel(uint32_t destination, uint32_t source, const int16_t* row) {
    const int cb = static_cast<int>(destination & 255);
    const int cg = static_cast<int>((destination >> 8) & 255);
    const int cr = static_cast<int>((destination >> 16) & 255);
    const int b = cb + row[static_cast<int>(source & 255) - cb];
    const int g = cg + row[static_cast<int>((source >> 8) & 255) - cg];
    const int r = cr + row[static_cast<int>((source >> 16) & 255) - cr];
    return static_cast<uint32_t>(b) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r) << 16;
}

// Palette entry index as a 32-bit pixel (blue, green, red, 0).
inline uint32_t paletteColour(const uint8_t* palette, int index) {
    const uint8_t* entry = palette + 3 * index;
    return static_cast<uint32_t>(entry[0]) | static_cast<uint32_t>(entry[1]) << 8 |
           static_cast<uint32_t>(entry[2]) << 16;
}

// A true-colour pixel read from picture bytes.
inline uint32_t loadPixel(const uint8_t* bytes) {
    uint32_t pixel;
    std::memcpy(&pixel, bytes, 4);
    return pixel;
}

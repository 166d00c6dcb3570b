// The 320 x 200 frame of 32-bit pixels every part draws into, the two fade
// tables, and present, which copies a frame to the display through a fade.
#pragma once

#include <cstdint>

extern int32_t screenWidth;
extern int32_t screenHeight;
extern int32_t screenBits;           // 32: true-colour display; 8: grey VGA mode
extern int32_t screenBytesPerPixel;

// Blue, green, red, spare per pixel (0x00RRGGBB as a little-endian word).
extern uint32_t* frame;

// Indexed by i x 256 + j: fadeTable (i x j) >> 8; brightFadeTable
// min(255, (i x j) >> 6).
extern uint8_t fadeTable[65536];
extern uint8_t brightFadeTable[65536];

void buildFadeTable();
void buildBrightFadeTable();

// Fills a 256 x 256 table with (i x j x factor) >> 8, kept at most 255, by
// running products (no multiplication per entry). The fade tables and the
// drawing kit's shade table are all made so.
void fillProductTable(uint8_t* table, int factor);

// Copies a frame-shaped buffer to the display, every channel multiplied by
// the fade level through fadeTable (tableSelect 0) or brightFadeTable (1).
// 0 <= fade < 256.
void present(const uint32_t* source, int tableSelect, float fade);

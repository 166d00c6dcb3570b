// The two multiplication tables behind every per-pixel product of the drawing
// kit: scaleTable shades a channel by a level, blendTable cross-fades one
// channel toward another by a weight.
#pragma once

#include <cstdint>

// 65,536 bytes, index i x 256 + j: (i x j) >> 8. Symmetric in i and j.
extern uint8_t* scaleTable;
// 131,072 signed words: row k (0..255) of 512 columns; column d + 256 holds
// k x d / 256 rounded toward zero, for d in -256..255.
extern int16_t* blendTable;

constexpr int scaleTableEntries = 65536;
constexpr int blendTableEntries = 256 * 512;

// Fill the tables; the loader allocates each just before.
void buildScaleTable();
void buildBlendTable();

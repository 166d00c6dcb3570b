// Part two's fed-back plane, named here for its test.
#pragma once

#include <cstdint>

// Every frame pixel without glow becomes, at half brightness, the frame pixel
// at its position rotated and scaled by (stepC, stepS) in 16.16 and tiled
// over 320 x 200 (remainders keep the dividend's sign; a negative index
// reads pixel 0), read in pixel order so rewritten pixels are read back; a
// glowing pixel takes its ramp colour.
void composePlane(const uint8_t* intensity, const uint32_t* ramp, int32_t stepC, int32_t stepS);

// Part one's composition of a main-phase refresh, named here for its test.
#pragma once

#include <cstdint>

#include "parts/swarm_bob.h"

// The frame folded into itself: output pixel k reads the frame at
// 4 x (scroll + k) mod 64000 (the pixels before k already new) and shades it
// to backgroundLevel at half brightness; where the glow buffer is lit the
// frame takes the ramp colour instead, and so does the screen (faded in by
// startRow) when startPosition is 0; a non-zero overlay pixel covers the
// screen. Writes the frame and display memory (true-colour or grey VGA).
void composeMainPhase(const uint8_t* glowBuffer, const uint32_t* overlayBuffer, const SwarmRamp& ramp,
                      uint32_t scroll, int32_t backgroundLevel, int32_t startPosition, int32_t startRow);

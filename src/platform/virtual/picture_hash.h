// A 64-bit fingerprint of a displayed 320 x 200 picture, for traces and tests.
#pragma once

#include <cstdint>

// FNV-1a over the 64000 pixels, one 0x00RRGGBB word per step.
uint64_t hashPicture(const uint32_t* picture);

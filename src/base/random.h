// The show's one pseudo-random sequence: a linear congruential generator
// whose state starts at 1 and is never reseeded. Every draw of the show, in
// program order, comes from it.
#pragma once

#include <cstdint>

extern uint32_t randomState;

// Next value, 0..32767: bits 16 to 30 of state x 1103515245 + 12345.
int32_t nextRandom();

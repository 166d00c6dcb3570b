// The shared pseudo-random sequence.
#include "base/random.h"

uint32_t randomState = 1;

int32_t nextRandom() {
    // Unsigned arithmetic wraps modulo 2^32; from state 1 the first draw is 16838.
    randomState = randomState * 1103515245u + 12345u;
    return static_cast<int32_t>((randomState >> 16) & 0x7FFF);
}

// Picture fingerprints.
#include "platform/virtual/picture_hash.h"

#include "platform/video.h"

uint64_t hashPicture(const uint32_t* picture) {
    uint64_t hash = 0xcbf29ce484222325ull;
    // Reads exactly displayWidth x displayHeight words, so picture must hold at least that many
    // pixels.
    for (int i = 0; i < displayWidth * displayHeight; ++i) {
        hash ^= picture[i];
        // Each pixel is XORed in before the multiply, so swapping two pixels changes the
        // fingerprint.
        hash *= 0x100000001b3ull;
    }
    return hash;
}

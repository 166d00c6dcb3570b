// Picture fingerprints.
#include "platform/virtual/picture_hash.h"

#include <vector>

#include "platform/video.h"

uint64_t hashPicture(const uint32_t* picture) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int i = 0; i < displayWidth * displayHeight; ++i) {
        hash ^= picture[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

uint64_t hashDisplay(const DisplayMemory& display) {
    (void)display;  // displayPicture reads the machine's one display memory
    std::vector<uint32_t> picture(displayWidth * displayHeight);
    displayPicture(picture.data());
    return hashPicture(picture.data());
}

// Helpers the part tests share: a busy frame to start from, bob pictures
// emptied so that only the rest of a part draws, music held at one place,
// and the test for a black picture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "display/frame.h"
#include "image/image.h"
#include "runner/assets.h"
#include "support/virtual_show.h"

namespace part_pictures {

constexpr int pixelCount = 64000;

// Whether every pixel of a displayed picture (0x00RRGGBB) is black.
inline bool allBlack(const uint32_t* picture) {
    return std::all_of(picture, picture + pixelCount, [](uint32_t p) { return (p & 0xFFFFFF) == 0; });
}

// Fills the frame with busy content: every pixel a different bright colour.
inline void fillPattern(uint32_t seed) {
    uint32_t state = seed * 2654435761u + 1;
    for (int k = 0; k < pixelCount; ++k) {
        state = state * 1103515245u + 12345u;
        frame[k] = ((state >> 8) & 0xFFFFFF) | 0x404040u;
    }
}

// Clears the 8-bit bob pictures of the given asset slots: bobs drawn from
// them add nothing to an intensity buffer.
inline void emptyBobPictures(std::initializer_list<int> slots) {
    for (int n : slots) {
        auto& bob = *static_cast<Image*>(assets[n]);
        std::memset(bob.pixels, 0, static_cast<size_t>(bob.width) * bob.height);
    }
}

// Music that stays at one position and row.
inline std::function<MusicTime(uint32_t)> heldAt(int32_t position, int32_t row) {
    return [position, row](uint32_t) { return MusicTime{position, row}; };
}

}  // namespace part_pictures

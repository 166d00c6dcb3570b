// What every part reads the same way: the refresh count as its clock, and
// the pictures of the asset table by slot.
#pragma once

#include <cstdint>

#include "image/image.h"
#include "runner/assets.h"
#include "runner/music_clock.h"

// The refresh count: the parts time their animation by it.
inline uint32_t now() {
    return static_cast<uint32_t>(refreshCount.load());
}

// The picture in an asset slot.
inline const Image& picture(int slot) {
    return *static_cast<const Image*>(assets[slot]);
}

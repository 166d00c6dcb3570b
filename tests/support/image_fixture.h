// Pictures made in memory for tests and benchmarks, and the drawing kit's
// tables for a scope.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "draw2d/tables.h"
#include "image/image.h"

// An 8-bit picture of palette indices with a blue, green, red palette (none
// when empty).
inline Image palettisedImage(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                             const std::vector<uint8_t>& palette) {
    return Image(width, height, 8, indices, palette);
}

// A true-colour picture from 32-bit pixels 0x00RRGGBB (or with a fourth
// byte), top row first.
inline Image trueColourImage(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> bytes(pixels.size() * 4);
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    return Image(width, height, 32, bytes);
}

// The same on the heap, for records that keep a pointer to their picture.
inline std::unique_ptr<Image> makeTrueColourImage(int32_t width, int32_t height,
                                                  const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> bytes(pixels.size() * 4);
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    return std::make_unique<Image>(width, height, 32, bytes);
}

// A true-colour picture of one colour everywhere.
inline std::unique_ptr<Image> makeSolidImage(int32_t width, int32_t height, uint32_t colour) {
    return makeTrueColourImage(width, height, std::vector<uint32_t>(static_cast<std::size_t>(width) * height, colour));
}

// The drawing kit's tables, built for the lifetime of the object. Tables the
// loader already holds are rebuilt in place (same contents) and left to it;
// tables allocated here are freed again, so that the loader never overwrites
// or frees a test's allocation.
class ScopedDrawTables {
public:
    ScopedDrawTables() {
        if (scaleTable == nullptr) {
            scaleTable = new uint8_t[scaleTableEntries];
            ownScale = true;
        }
        if (blendTable == nullptr) {
            blendTable = new int16_t[blendTableEntries];
            ownBlend = true;
        }
        buildScaleTable();
        buildBlendTable();
    }
    ~ScopedDrawTables() {
        if (ownScale) {
            delete[] scaleTable;
            scaleTable = nullptr;
        }
        if (ownBlend) {
            delete[] blendTable;
            blendTable = nullptr;
        }
    }
    ScopedDrawTables(const ScopedDrawTables&) = delete;
    ScopedDrawTables& operator=(const ScopedDrawTables&) = delete;

private:
    bool ownScale = false;
    bool ownBlend = false;
};

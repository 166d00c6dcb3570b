// Pictures made in memory for tests and benchmarks: an Image record filled
// field by field, without a file, and the drawing kit's tables for a scope.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "draw2d/tables.h"
#include "image/image.h"

// Holds the pixels and palette and an Image record pointing at them. The
// record is never destroyed as an Image: the fixture owns the buffers.
class ImageFixture {
public:
    ImageFixture(int32_t width, int32_t height, int32_t depth, std::vector<uint8_t> pixels,
                 std::vector<uint8_t> palette = {})
        : pixelBytes(std::move(pixels)), paletteBytes(std::move(palette)) {
        Fields fields{width, height, depth, depth == 8 ? 1 : 4, pixelBytes.data(),
                      paletteBytes.empty() ? nullptr : paletteBytes.data()};
        std::memcpy(storage, &fields, sizeof fields);
    }
    ImageFixture(const ImageFixture&) = delete;
    ImageFixture& operator=(const ImageFixture&) = delete;

    // An 8-bit picture of palette indices with a blue, green, red palette.
    static ImageFixture palettised(int32_t width, int32_t height, std::vector<uint8_t> indices,
                                   std::vector<uint8_t> palette) {
        return ImageFixture(width, height, 8, std::move(indices), std::move(palette));
    }
    // A true-colour picture from 32-bit pixels 0x00RRGGBB (or with a fourth byte).
    static ImageFixture trueColour(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
        std::vector<uint8_t> bytes(pixels.size() * 4);
        std::memcpy(bytes.data(), pixels.data(), bytes.size());
        return ImageFixture(width, height, 32, std::move(bytes));
    }

    const Image& image() const { return *std::launder(reinterpret_cast<const Image*>(storage)); }
    operator const Image&() const { return image(); }
    std::vector<uint8_t>& pixels() { return pixelBytes; }

private:
    // The layout of Image's fields.
    struct Fields {
        int32_t width;
        int32_t height;
        int32_t depth;
        int32_t bytesPerPixel;
        uint8_t* pixels;
        uint8_t* palette;
    };
    static_assert(sizeof(Fields) == sizeof(Image));
    static_assert(offsetof(Fields, pixels) == offsetof(Image, pixels));
    static_assert(offsetof(Fields, palette) == offsetof(Image, palette));

    std::vector<uint8_t> pixelBytes;
    std::vector<uint8_t> paletteBytes;
    alignas(Image) unsigned char storage[sizeof(Image)];
};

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

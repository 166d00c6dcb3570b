// The Targa decoder behind Image: turns the bytes of a file into an upright
// picture, without touching files or the console, so it can also be fed
// straight from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The largest picture read: 4096 x 4096 pixels of at most four bytes. Bigger
// sizes only come from damaged files and would cost gigabytes.
constexpr uint64_t targaMaxPixels = 4096ull * 4096ull;
constexpr uint64_t targaMaxPixelBytes = targaMaxPixels * 4;
// The most bytes the decoder can consume for any picture it accepts: the
// header, the identification field, a colour map of 32-bit entries and
// run-length data at its worst (a packet header before every 4-byte pixel).
constexpr std::size_t targaMaxFileBytes = 18 + 255 + 65535 * 4 + targaMaxPixels * 5;

struct TargaPicture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t bytesPerPixel = 0;
    std::unique_ptr<uint8_t[]> pixels;   // width x height x bytesPerPixel, top row first
    std::unique_ptr<uint8_t[]> palette;  // blue, green, red per entry; none without a colour map
    std::size_t paletteEntries = 0;      // entries allocated (at least 256 with a colour map)
};

enum class TargaResult {
    loaded,
    unsupportedType,  // image type 4 to 8, or 12 and above; nothing allocated
    tooLarge,         // more than targaMaxPixels or targaMaxPixelBytes; nothing allocated
};

// Bytes per pixel in memory for a file's pixel depth.
int32_t targaBytesPerPixel(int32_t depth);

// Decodes a whole file held in memory. Bytes past the end read as 0; run-length
// packets reaching past the last pixel are cut there. An 8-bit picture's
// indices always fall inside the palette: a colour map is given at least 256
// entries, those the file does not hold being black. Pictures of more than
// maxPixels pixels, or more than maxPixels x 4 bytes, are refused.
TargaResult decodeTarga(const uint8_t* data, std::size_t size, TargaPicture& picture,
                        uint64_t maxPixels = targaMaxPixels);

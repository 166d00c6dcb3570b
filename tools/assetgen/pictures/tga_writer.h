// Targa encoder for the generated pictures: every image type the show reads
// (colour-mapped, true colour, grey; plain or run-length encoded), always
// stored bottom row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TgaPicture {
    int imageType = 2;            // 1, 2, 3 plain; 9, 10, 11 run-length encoded
    int width = 0;
    int height = 0;
    int depth = 24;               // 8, 24 or 32 bits per pixel
    // Top row first: one byte per pixel for depth 8, blue-green-red for 24,
    // blue-green-red-alpha for 32.
    std::vector<uint8_t> pixels;
    // Colour map entries as 0x00RRGGBB (colour-mapped types only).
    std::vector<uint32_t> colourMap;
    int colourMapBits = 24;       // 15, 16, 24 or 32
    int colourMapFirst = 0;       // first entry index written in the header
    std::string identification;   // optional identification field
};

// The complete file: header, identification, colour map, pixel data.
std::vector<uint8_t> encodeTga(const TgaPicture& picture);

// Writes the encoded file; false when the file cannot be written.
bool writeTga(const std::string& path, const TgaPicture& picture);

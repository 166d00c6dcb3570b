// A picture read from a Targa file: size, depth and pixels top row first.
// True-colour pictures hold blue, green, red and a fourth byte per pixel, the
// frame's own layout; 8-bit pictures one byte per pixel (a palette index or a
// grey level), with the colour map as blue, green, red triples.
#pragma once

#include <cstdint>
#include <vector>

class Image {
public:
    // Reads the picture at a DOS path such as "gfx\digi.tga". A file that
    // cannot be opened, of an image type that is not read, or of a size no
    // picture of the show could have, ends the program.
    explicit Image(const char* path);
    // A picture made in memory from a copy of its pixels (one byte each at
    // depth 8, four otherwise) and, for an 8-bit picture, of its colour map;
    // the colour map is given 256 entries at least, as the reader gives it.
    Image(int32_t width, int32_t height, int32_t depth, const std::vector<uint8_t>& pixelBytes,
          const std::vector<uint8_t>& paletteBytes = {});
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t bytesPerPixel;
    uint8_t* pixels;
    uint8_t* palette;
};

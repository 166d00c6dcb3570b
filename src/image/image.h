// A picture read from a Targa file: size, depth and pixels top row first.
// True-colour pictures hold blue, green, red and a fourth byte per pixel, the
// frame's own layout; 8-bit pictures one byte per pixel (a palette index or a
// grey level), with the colour map as blue, green, red triples.
#pragma once

#include <cstdint>

class Image {
public:
    // Reads the picture at a DOS path such as "gfx\digi.tga". A file that
    // cannot be opened, of an image type that is not read, or of a size no
    // picture of the show could have, ends the program.
    explicit Image(const char* path);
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

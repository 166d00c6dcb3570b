// Small true-colour pictures for the 3D engine's tests: written as a 32-bit
// Targa file into a temporary folder and read back through Image.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "image/image.h"

// pixels: width x height 32-bit values (0x00RRGGBB), top row first.
inline std::unique_ptr<Image> makeTrueColourImage(int32_t width, int32_t height,
                                                  const std::vector<uint32_t>& pixels) {
    char folder[] = "/tmp/e3d-image-XXXXXX";
    if (mkdtemp(folder) == nullptr) return nullptr;
    const std::string path = std::string(folder) + "/picture.tga";
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;  // uncompressed true colour
    bytes[12] = static_cast<uint8_t>(width);
    bytes[13] = static_cast<uint8_t>(width >> 8);
    bytes[14] = static_cast<uint8_t>(height);
    bytes[15] = static_cast<uint8_t>(height >> 8);
    bytes[16] = 32;
    bytes[17] = 8;  // eight attribute bits, bottom row first
    for (int32_t row = height - 1; row >= 0; --row) {
        for (int32_t column = 0; column < width; ++column) {
            const uint32_t value = pixels[static_cast<size_t>(row) * width + column];
            for (int byte = 0; byte < 4; ++byte) bytes.push_back(static_cast<uint8_t>(value >> (8 * byte)));
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return nullptr;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    auto image = std::make_unique<Image>(path.c_str());
    std::remove(path.c_str());
    ::rmdir(folder);
    return image;
}

// A picture of one colour everywhere.
inline std::unique_ptr<Image> makeSolidImage(int32_t width, int32_t height, uint32_t colour) {
    return makeTrueColourImage(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, colour));
}

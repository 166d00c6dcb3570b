// Screenshots of display memory as PNG files.
#pragma once

#include <cstdint>
#include <string>

// Writes a 320 x 200 picture of 0x00RRGGBB pixels as a PNG file whose pixel
// aspect says 1.2 times as tall as wide; false when the file cannot be written.
bool writePicturePng(const std::string& path, const uint32_t* picture);

// The first name "shotNNNN.png" not yet taken in the working directory.
std::string nextScreenshotName();

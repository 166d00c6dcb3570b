// Reading a picture file into an Image, and the failures that end the
// program: a missing file, an image type that is not read, an absurd size;
// and an Image made in memory.
#include "image/image.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "display/vbe.h"
#include "image/targa.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/program.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file's bytes, as many as the decoder could ever use.
std::vector<uint8_t> readFile(std::FILE* file) {
    std::vector<uint8_t> bytes;
    constexpr std::size_t chunk = 1 << 16;
    while (bytes.size() < targaMaxFileBytes) {
        std::size_t start = bytes.size();
        std::size_t wanted = std::min(chunk, targaMaxFileBytes - start);
        bytes.resize(start + wanted);
        std::size_t got = std::fread(bytes.data() + start, 1, wanted, file);
        bytes.resize(start + got);
        if (got < wanted) break;
    }
    return bytes;
}

[[noreturn]] void endWithMessage(const char* path, const char* message, bool pressLine) {
    restoreTextMode();
    consoleWriteLine(std::string(path) + message);
    if (pressLine) consoleWriteLine("press.");
    endProgram(1);
}

}  // namespace

Image::Image(const char* path)
    : width(0), height(0), depth(0), bytesPerPixel(0), pixels(nullptr), palette(nullptr) {
    std::vector<uint8_t> bytes;
    {
        std::unique_ptr<std::FILE, FileCloser> file(openDosFile(path));
        if (!file) endWithMessage(path, " not found", true);
        bytes = readFile(file.get());
    }

    // The buffers stay with the decoder's record until everything has
    // succeeded, so an end of the program here leaves nothing behind.
    TargaPicture picture;
    switch (decodeTarga(bytes.data(), bytes.size(), picture)) {
    case TargaResult::loaded:
        break;
    case TargaResult::unsupportedType:
        endProgram(352);
    case TargaResult::tooLarge:
        endWithMessage(path, " is too large", false);
    }
    width = picture.width;
    height = picture.height;
    depth = picture.depth;
    bytesPerPixel = picture.bytesPerPixel;
    pixels = picture.pixels.release();
    palette = picture.palette.release();
}

Image::Image(int32_t width, int32_t height, int32_t depth, const std::vector<uint8_t>& pixelBytes,
             const std::vector<uint8_t>& paletteBytes)
    : width(width), height(height), depth(depth), bytesPerPixel(depth == 8 ? 1 : 4), pixels(nullptr),
      palette(nullptr) {
    const std::size_t size = std::size_t(width) * std::size_t(height) * std::size_t(bytesPerPixel);
    pixels = new uint8_t[size]();
    std::copy_n(pixelBytes.begin(), std::min(size, pixelBytes.size()), pixels);
    if (!paletteBytes.empty()) {
        palette = new uint8_t[std::max<std::size_t>(paletteBytes.size(), 256 * 3)]();
        std::copy(paletteBytes.begin(), paletteBytes.end(), palette);
    }
}

Image::~Image() {
    delete[] pixels;
    delete[] palette;
}

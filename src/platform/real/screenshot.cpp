// PNG screenshots through libpng.
#include "platform/real/screenshot.h"

#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "platform/video.h"

// Packs the picture into 8-bit RGB rows first, then writes them through libpng; each failure path
// destroys what libpng made and closes the file before returning false.
bool writePicturePng(const std::string& path, const uint32_t* picture) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // info stays null when either creation failed, so this one check covers both.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    // Three bytes a pixel, red first: 0x00123456 becomes 0x12, 0x34, 0x56, and the top byte is
    // dropped.
    std::vector<png_byte> rows(static_cast<std::size_t>(displayWidth) * displayHeight * 3);
    for (int i = 0; i < displayWidth * displayHeight; ++i) {
        rows[3 * i] = static_cast<png_byte>(picture[i] >> 16);
        rows[3 * i + 1] = static_cast<png_byte>(picture[i] >> 8);
        rows[3 * i + 2] = static_cast<png_byte>(picture[i]);
    }
    std::vector<png_bytep> rowPointers(displayHeight);
    for (int y = 0; y < displayHeight; ++y) rowPointers[y] = rows.data() + static_cast<std::size_t>(y) * displayWidth * 3;
    // libpng reports errors by jumping back here, so this must come before the first libpng call
    // that can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, displayWidth, displayHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Pixels per unit 6 across and 5 down: each pixel 1.2 times as tall as wide.
    png_set_pHYs(png, info, 6, 5, PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Data can fail to reach the file only at close, so fclose's result decides success.
    return std::fclose(file) == 0;
}

// Any stat failure, not only a missing file, counts as free; with all 10000 taken, shot9999.png is
// reused.
std::string nextScreenshotName() {
    for (int n = 0; n < 10000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "shot%04d.png", n);
        struct stat status {};
        if (stat(name, &status) != 0) return name;
    }
    return "shot9999.png";
}

// PNG screenshots: the pixels come back as written, with the 1.2 pixel aspect.
#include "platform/real/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

// The picture is written as a PNG. It is then read back through libpng's simplified API and
// checked at chosen pixels, and its pHYs chunk is read through the low-level API.
TEST(Screenshot, PngHoldsThePictureAndItsAspect) {
    std::vector<uint32_t> picture(320 * 200);
    // Each pixel gets its index times a constant, so neighbouring pixels differ. The mask clears
    // the top byte, because the readback below rebuilds only the 0x00RRGGBB bits.
    for (int i = 0; i < 320 * 200; ++i) picture[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFFu;
    char path[] = "/tmp/shot_test_XXXXXX";
    // mkstemp fills in the XXXXXX and creates the file. The descriptor is closed at once, since
    // writePicturePng takes only the path.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(writePicturePng(path, picture.data()));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path));
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    // Asking for PNG_FORMAT_RGB gives three bytes a pixel, so PNG_IMAGE_SIZE comes to 320 * 200 *
    // 3 = 192000 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    // The samples are the first pixel, the second, the last of row 0, the first of row 1 (which
    // exposes a wrong row stride), one in the middle and the very last, 63999 = 320 * 200 - 1.
    for (int i : {0, 1, 319, 320, 12345, 63999}) {
        uint32_t read = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
        EXPECT_EQ(read, picture[i]) << "pixel " << i;
    }

    // The pHYs chunk: 6 pixels per unit across, 5 down.
    FILE* file = std::fopen(path, "rb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = -1;
    EXPECT_NE(png_get_pHYs(png, info, &x, &y, &unit), 0u);
    // 6 across against 5 down makes the 6 / 5 = 1.2 ratio.
    EXPECT_EQ(x, 6u);
    EXPECT_EQ(y, 5u);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    std::remove(path);
}

// The test runs in a fresh folder, then fills the first two names so that the next free name comes
// after them.
TEST(Screenshot, FileNamesCountUpFromTheFirstFree) {
    char folder[] = "/tmp/shot_names_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // getcwd with a null buffer allocates the name, which is freed after the old folder is
    // restored, so later tests run where they started.
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(folder), 0);
    EXPECT_EQ(nextScreenshotName(), "shot0000.png");
    std::fclose(std::fopen("shot0000.png", "w"));
    std::fclose(std::fopen("shot0001.png", "w"));
    EXPECT_EQ(nextScreenshotName(), "shot0002.png");
    std::remove("shot0000.png");
    std::remove("shot0001.png");
    EXPECT_EQ(chdir(previous), 0);
    std::free(previous);
    rmdir(folder);
}

}  // namespace

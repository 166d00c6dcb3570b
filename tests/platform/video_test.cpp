// The picture read from display memory: the one-pass true-colour conversion
// against the copy-then-mask form it replaced, the VGA mode through its
// palette, and black in text mode.
#include "platform/video.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr std::size_t pixels = static_cast<std::size_t>(displayWidth) * displayHeight;

// The earlier true-colour conversion, kept as the reference: the frame buffer
// copied whole, then the spare byte of every word cleared.
std::vector<uint32_t> copyThenMask(const DisplayMemory& memory) {
    std::vector<uint32_t> out(pixels);
    std::memcpy(out.data(), memory.linear, sizeof(uint32_t) * pixels);
    for (uint32_t& word : out) word &= 0x00FFFFFFu;
    return out;
}

std::vector<uint32_t> pictureOf(const DisplayMemory& memory) {
    std::vector<uint32_t> picture(pixels, 0xDEADBEEFu);
    displayPictureOf(memory, picture.data());
    return picture;
}

TEST(DisplayPicture, TrueColourEqualsCopyThenMaskOverRandomMemory) {
    auto memory = std::make_unique<DisplayMemory>();
    memory->mode = DisplayMode::trueColour;
    std::mt19937 random(16);
    for (int trial = 0; trial < 8; ++trial) {
        for (uint8_t& byte : memory->linear) byte = static_cast<uint8_t>(random());
        // Edge words: all bits set, only the spare byte set, all clear.
        const uint32_t edges[] = {0xFFFFFFFFu, 0xFF000000u, 0u, 0x00FFFFFFu};
        for (int e = 0; e < 4; ++e) std::memcpy(memory->linear + 4 * (trial * 4 + e), &edges[e], 4);
        ASSERT_EQ(pictureOf(*memory), copyThenMask(*memory)) << "trial " << trial;
    }
}

TEST(DisplayPicture, TrueColourKeepsBlueGreenRedAndDropsTheSpareByte) {
    auto memory = std::make_unique<DisplayMemory>();
    memory->mode = DisplayMode::trueColour;
    std::memset(memory->linear, 0, sizeof memory->linear);
    const uint8_t last[4] = {0x11, 0x22, 0x33, 0x44};  // blue, green, red, spare
    std::memcpy(memory->linear + 4 * (pixels - 1), last, 4);
    std::vector<uint32_t> picture = pictureOf(*memory);
    EXPECT_EQ(picture[pixels - 1], 0x00332211u);
    EXPECT_EQ(picture[0], 0u);
}

TEST(DisplayPicture, VgaThroughTheWidenedPaletteAndTextModeBlack) {
    auto memory = std::make_unique<DisplayMemory>();
    memory->mode = DisplayMode::vga;
    std::memcpy(memory->palette, defaultVgaPalette(), sizeof memory->palette);
    memory->palette[7][0] = 63;
    memory->palette[7][1] = 32;
    memory->palette[7][2] = 1;
    std::memset(memory->vga, 0, sizeof memory->vga);
    memory->vga[12345] = 7;
    std::vector<uint32_t> picture = pictureOf(*memory);
    // Six bits widened to eight: (v << 2) | (v >> 4).
    EXPECT_EQ(picture[12345], 0x00FF8204u);
    EXPECT_EQ(picture[0], 0u);
    memory->mode = DisplayMode::text;
    EXPECT_EQ(pictureOf(*memory), std::vector<uint32_t>(pixels, 0u));
}

}  // namespace

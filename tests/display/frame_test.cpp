// Fade tables and present in both display modes, with the worked values.
#include <gtest/gtest.h>

#include <vector>

#include "display/frame.h"
#include "display/vbe.h"
#include "platform/video.h"
#include "platform/virtual/virtual_machine.h"

namespace {

TEST(FadeTables, WorkedEntries) {
    buildFadeTable();
    buildBrightFadeTable();
    // The entries checked fit level × value / 256, truncated: 255 × 255 = 65,025, which gives 254,
    // and 128 × 200 = 25,600, which gives 100.
    EXPECT_EQ(fadeTable[255 * 256 + 255], 254);
    EXPECT_EQ(fadeTable[0 * 256 + 200], 0);
    EXPECT_EQ(fadeTable[128 * 256 + 200], 100);
    // The bright entries fit level × value / 64, capped at 255: row 64 leaves every value as it
    // is, 128 × 100 gives 200, and 128 × 200 caps at 255.
    for (int j = 0; j < 256; ++j) EXPECT_EQ(brightFadeTable[64 * 256 + j], j) << j;
    EXPECT_EQ(brightFadeTable[255 * 256 + 255], 255);
    EXPECT_EQ(brightFadeTable[128 * 256 + 100], 200);
    EXPECT_EQ(brightFadeTable[128 * 256 + 200], 255);
    // Both tables are symmetric, so swapping level and value gives the same entry.
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) {
            ASSERT_EQ(fadeTable[i * 256 + j], fadeTable[j * 256 + i]);
            ASSERT_EQ(brightFadeTable[i * 256 + j], brightFadeTable[j * 256 + i]);
        }
    }
}

class PresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        installMachine(&machine);
        buildFadeTable();
        buildBrightFadeTable();
        // A black source, so that only the pixel each case writes differs.
        source.assign(64000, 0);
    }
    void openTrueColour() {
        screenBits = 32;
        ASSERT_EQ(openLinearMode(320, 200, 32), 1);
    }
    void openGrey() {
        screenBits = 8;
        setVgaMode13();
    }
    // The four bytes of one shown pixel in memory order, read from the start of the linear frame
    // buffer.
    std::array<uint8_t, 4> shownBytes(int pixel) const {
        const uint8_t* p = linearFrameBuffer + 4 * pixel;
        return {p[0], p[1], p[2], p[3]};
    }
    VirtualMachine machine;
    std::vector<uint32_t> source;
};

// Blue goes in the low byte, so memory holds blue, green, red, then the fourth byte.
uint32_t pixel(uint8_t blue, uint8_t green, uint8_t red, uint8_t spare = 0) {
    return uint32_t{spare} << 24 | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}

TEST_F(PresentTest, TrueColourThroughEitherTable) {
    openTrueColour();
    struct Case {
        uint32_t in;
        int select;
        float fade;
        std::array<uint8_t, 4> out;
    };
    const Case cases[] = {
        {pixel(200, 100, 50), 0, 128.0f, {100, 50, 25, 0}},
        {pixel(200, 100, 50, 7), 1, 64.0f, {200, 100, 50, 7}},
        {pixel(255, 1, 0), 0, 255.0f, {254, 0, 0, 0}},
        {pixel(64, 10, 255), 1, 255.0f, {255, 39, 255, 0}},
        {pixel(255, 255, 255), 1, 63.9f, {251, 251, 251, 0}},
        {pixel(255, 255, 255), 0, 0.0f, {0, 0, 0, 0}},
        {pixel(255, 255, 255), 1, 0.0f, {0, 0, 0, 0}},
        {pixel(200, 100, 50), 0, 254.99f, {198, 99, 49, 0}},
    };
    // Fades are truncated: 63.9 uses row 63, so 255 × 63 / 64 = 251, and 254.99 uses row 254, so
    // 200 × 254 / 256 = 198. The bright table at row 64 also passes the fourth byte 7 through
    // unchanged.
    for (const Case& c : cases) {
        source[1234] = c.in;
        present(source.data(), c.select, c.fade);
        EXPECT_EQ(shownBytes(1234), c.out) << "select " << c.select << " fade " << c.fade;
    }
}

TEST_F(PresentTest, UnknownSelectLeavesTheDisplay) {
    openTrueColour();
    source.assign(64000, pixel(200, 100, 50));
    present(source.data(), 0, 128.0f);
    source.assign(64000, pixel(1, 2, 3));
    // Select 2 is neither table, so the frame faded before stays shown.
    present(source.data(), 2, 255.0f);
    EXPECT_EQ(shownBytes(0), (std::array<uint8_t, 4>{100, 50, 25, 0}));
    EXPECT_EQ(shownBytes(63999), (std::array<uint8_t, 4>{100, 50, 25, 0}));
}

TEST_F(PresentTest, GreyModeSumsTheFadedChannels) {
    openGrey();
    struct Case {
        uint32_t in;
        int select;
        float fade;
        uint8_t index;
    };
    const Case cases[] = {
        {pixel(200, 100, 50), 0, 128.0f, 43},
        {pixel(255, 255, 255), 0, 255.0f, 190},
        {pixel(255, 0, 0), 0, 255.0f, 63},
        {pixel(255, 255, 255), 0, 0.0f, 0},
        {pixel(255, 255, 255), 1, 0.0f, 0},
        {pixel(255, 255, 255), 1, 255.0f, 191},
    };
    // The grey index is the faded channels summed and shifted right by 2. For example, 100 + 50 +
    // 25 = 175 gives 43, and bright white at 255 gives 765 >> 2 = 191.
    for (const Case& c : cases) {
        source[777] = c.in;
        present(source.data(), c.select, c.fade);
        EXPECT_EQ(vgaMemory[777], c.index) << "select " << c.select << " fade " << c.fade;
    }
}

}  // namespace

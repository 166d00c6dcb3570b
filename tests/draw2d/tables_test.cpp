// The shade and cross-fade tables: worked entries, symmetry and rounding
// toward zero.
#include <gtest/gtest.h>

#include "display/frame.h"
#include "draw2d/tables.h"
#include "support/image_fixture.h"

namespace {

// Tests the shade table scaleTable and the cross-fade table blendTable. Each test creates a
// ScopedDrawTables before reading any table. blendEntry reads blendTable as rows of 512 entries,
// one row per weight, and adds 256 to the difference so that -256..255 lands on 0..511. Each blend
// entry is weight * difference / 256, truncated toward zero. Adding an entry to a channel
// therefore moves it toward the other value without passing it.
int blendEntry(int weight, int difference) {
    return blendTable[weight * 512 + difference + 256];
}

TEST(ScaleTable, WorkedEntriesAndSymmetry) {
    ScopedDrawTables tables;
    // 255 * 255 = 65025, and 65025 >> 8 = 254, so full times full loses one level.
    EXPECT_EQ(scaleTable[255 * 256 + 255], 254);
    EXPECT_EQ(scaleTable[128 * 256 + 200], 100);
    EXPECT_EQ(scaleTable[3 * 256 + 85], 0);   // 255 / 256 rounds down
    EXPECT_EQ(scaleTable[16 * 256 + 16], 1);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(scaleTable[i], 0) << i;
        EXPECT_EQ(scaleTable[i * 256], 0) << i;
        for (int j = 0; j < 256; ++j) {
            ASSERT_EQ(scaleTable[i * 256 + j], (i * j) >> 8) << i << "," << j;
            ASSERT_EQ(scaleTable[i * 256 + j], scaleTable[j * 256 + i]);
        }
    }
}

TEST(ScaleTable, EqualsTheFadeTable) {
    ScopedDrawTables tables;
    // The fade table is built by its own call, and it must match the shade table at all 65,536
    // indices.
    buildFadeTable();
    for (int n = 0; n < 65536; ++n) ASSERT_EQ(scaleTable[n], fadeTable[n]) << n;
}

TEST(BlendTable, WorkedEntries) {
    ScopedDrawTables tables;
    struct Case {
        int weight;
        int difference;
        int entry;
    };
    // Weight 2 and difference -255 give -510 / 256, which truncates to -1; flooring would give -2.
    const Case cases[] = {
        {255, -256, -255}, {255, 255, 254}, {128, -1, 0}, {1, -1, 0},    // toward zero, not floor
        {1, -255, 0},      {2, -255, -1},   {128, -3, -1}, {128, 3, 1},  {255, -100, -99},
        {255, 100, 99},    {64, -200, -50}, {64, 200, 50}, {0, -256, 0}, {0, 255, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blendEntry(c.weight, c.difference), c.entry) << c.weight << "," << c.difference;
    }
}

TEST(BlendTable, EveryEntryRoundsTowardZero) {
    ScopedDrawTables tables;
    for (int k = 0; k < 256; ++k) {
        for (int d = -256; d < 256; ++d) {
            // Integer division in C++ truncates toward zero.
            ASSERT_EQ(blendEntry(k, d), k * d / 256) << k << "," << d;
        }
        EXPECT_EQ(blendEntry(k, 0), 0);
    }
    for (int d = -256; d < 256; ++d) EXPECT_EQ(blendEntry(0, d), 0);
    // The upper half is plain scaling.
    for (int k = 0; k < 256; ++k) {
        for (int d = 0; d < 256; ++d) ASSERT_EQ(blendEntry(k, d), (k * d) >> 8);
    }
}

TEST(BlendTable, FadeMovesAlikeFromAboveAndBelow) {
    ScopedDrawTables tables;
    // 200 toward 100 and 100 toward 200 at weight 255.
    EXPECT_EQ(200 + blendEntry(255, 100 - 200), 101);
    // 255 * 100 / 256 is about 99.6, which truncates to 99, so 100 + 99 = 199.
    EXPECT_EQ(100 + blendEntry(255, 200 - 100), 199);
    for (int k = 0; k < 256; ++k) {
        for (int c = 0; c < 256; c += 5) {
            for (int s = 0; s < 256; s += 7) {
                // |k * d / 256| never exceeds |d| for k below 256, so the result stays between c
                // and s.
                const int moved = c + blendEntry(k, s - c);
                ASSERT_GE(moved, std::min(c, s));
                ASSERT_LE(moved, std::max(c, s));
            }
        }
    }
}

}  // namespace

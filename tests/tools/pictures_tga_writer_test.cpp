// The generator's Targa encoder: header fields, colour-map entry sizes,
// run-length packets and bottom-row-first storage, on worked examples.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pictures/tga_writer.h"

namespace {

// Drops the fixed 18-byte Targa header and then `skip` more bytes, so whatever follows the header
// is compared as a whole: identification text, colour map entries and pixel data in that order.
std::vector<uint8_t> dataAfterHeader(const std::vector<uint8_t>& file, size_t skip) {
    return {file.begin() + static_cast<long>(18 + skip), file.end()};
}

// Image type 2 is uncompressed true colour; bytes 12-13 and 14-15 hold width and height
// little-endian, byte 16 the bits per pixel.
TEST(TgaWriter, PlainTrueColourStoresBottomRowFirst) {
    TgaPicture p;
    p.imageType = 2;
    p.width = 2;
    p.height = 2;
    p.depth = 24;
    p.pixels = {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};  // top row first
    const std::vector<uint8_t> file = encodeTga(p);
    ASSERT_EQ(file.size(), 18u + 12u);
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[12] | (file[13] << 8), 2);
    EXPECT_EQ(file[14] | (file[15] << 8), 2);
    EXPECT_EQ(file[16], 24);
    // Bit 0x20 of the descriptor byte clear means the first stored row is the bottom one, so the
    // top row 7..12 must come out last.
    EXPECT_EQ(file[17] & 0x20, 0);
    EXPECT_EQ(dataAfterHeader(file, 0), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// A packet header with the high bit set is a run of (low seven bits + 1) copies of one pixel;
// without it, that many literal pixels follow. {5,5,5,6,7} gives 0x82 (three 5s) then 0x01 with 6,
// 7; a pair already makes a run, as {9,9} and the 2,2 inside {1,2,2,3} show.
TEST(TgaWriter, RunLengthPacketsStayWithinRows) {
    struct Case {
        std::vector<uint8_t> row;
        std::vector<uint8_t> packets;
    };
    const Case cases[] = {
        {{5, 5, 5, 6, 7}, {0x82, 5, 0x01, 6, 7}},
        {{1, 2, 3}, {0x02, 1, 2, 3}},
        {{4}, {0x00, 4}},
        {{9, 9}, {0x81, 9}},
        {{1, 2, 2, 3}, {0x00, 1, 0x81, 2, 0x00, 3}},
    };
    for (const Case& c : cases) {
        TgaPicture p;
        // Type 11 is run-length greyscale, one byte per pixel, so each packet value is a single
        // byte.
        p.imageType = 11;
        p.width = static_cast<int>(c.row.size());
        p.height = 1;
        p.depth = 8;
        p.pixels = c.row;
        EXPECT_EQ(dataAfterHeader(encodeTga(p), 0), c.packets);
    }
    // 130 equal pixels: one full run of 128 and a run of 2.
    TgaPicture wide;
    wide.imageType = 11;
    wide.width = 130;
    wide.height = 1;
    wide.depth = 8;
    wide.pixels.assign(130, 42);
    // A run holds at most 128 pixels: 0xFF is 127 + 1, and the remaining 2 give 0x81.
    EXPECT_EQ(dataAfterHeader(encodeTga(wide), 0), (std::vector<uint8_t>{0xFF, 42, 0x81, 42}));
    // Two rows of one pixel each: one packet per row, bottom row first.
    TgaPicture tall;
    tall.imageType = 10;
    tall.width = 1;
    tall.height = 2;
    tall.depth = 32;
    tall.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    // Type 10 is run-length true colour; each literal carries four bytes, and the second row
    // (5..8) is written first.
    EXPECT_EQ(dataAfterHeader(encodeTga(tall), 0), (std::vector<uint8_t>{0x00, 5, 6, 7, 8, 0x00, 1, 2, 3, 4}));
    // The low four bits of byte 17 count the attribute bits, 8 for 32-bit pixels.
    EXPECT_EQ(encodeTga(tall)[17], 8) << "eight attribute bits for 32-bit pixels";
}

// 0xF80000 is red 248 alone. 24-bit entries store blue, green, red; 32-bit adds an alpha of 0xFF.
// 15-bit keeps five bits per channel with red in bits 10-14: 248 >> 3 = 31, 31 << 10 = 0x7C00,
// stored as 00 7C; 16-bit also sets bit 15, giving 0xFC00.
TEST(TgaWriter, ColourMapEntriesInEachSize) {
    struct Case {
        int bits;
        std::vector<uint8_t> entry;  // for 0xF80000 (red 248)
    };
    const Case cases[] = {{15, {0x00, 0x7C}}, {16, {0x00, 0xFC}}, {24, {0x00, 0x00, 0xF8}}, {32, {0x00, 0x00, 0xF8, 0xFF}}};
    for (const Case& c : cases) {
        TgaPicture p;
        p.imageType = 1;
        p.width = 1;
        p.height = 1;
        p.depth = 8;
        p.colourMap = {0xF80000};
        p.colourMapBits = c.bits;
        p.colourMapFirst = 16;
        p.identification = "id";
        // Pixel 16 equals colourMapFirst, so it names the map's only entry.
        p.pixels = {16};
        const std::vector<uint8_t> file = encodeTga(p);
        EXPECT_EQ(file[0], 2) << "identification length";
        EXPECT_EQ(file[1], 1);
        EXPECT_EQ(file[3] | (file[4] << 8), 16) << "first index";
        EXPECT_EQ(file[5] | (file[6] << 8), 1) << "map length";
        EXPECT_EQ(file[7], c.bits);
        // Expected bytes after the header: identification, then map entries, then the pixel.
        std::vector<uint8_t> expected = {'i', 'd'};
        expected.insert(expected.end(), c.entry.begin(), c.entry.end());
        expected.push_back(16);
        EXPECT_EQ(dataAfterHeader(file, 0), expected) << c.bits;
    }
}

}  // namespace

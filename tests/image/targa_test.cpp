// The Targa decoder from memory: every image type and depth read, colour
// maps, run-length packets, and damaged input of every kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/targa.h"
#include "support/targa_fixture.h"

namespace {

using fixture::append;
using fixture::headerBytes;
using fixture::TargaHeader;
using Bytes = std::vector<uint8_t>;

// Checks the result with EXPECT rather than ASSERT, so the picture is still returned for further
// checks when the result is wrong.
TargaPicture decode(const Bytes& bytes, TargaResult expected = TargaResult::loaded) {
    TargaPicture picture;
    EXPECT_EQ(decodeTarga(bytes.data(), bytes.size(), picture), expected);
    return picture;
}

// The pixel buffer holds width × height × bytesPerPixel bytes; the product is formed in
// std::size_t.
Bytes pixelsOf(const TargaPicture& picture) {
    std::size_t count = std::size_t(picture.width) * std::size_t(picture.height) * std::size_t(picture.bytesPerPixel);
    return Bytes(picture.pixels.get(), picture.pixels.get() + count);
}

// Palette entries are three bytes each, so n entries span 3n bytes.
Bytes paletteOf(const TargaPicture& picture, std::size_t entries) {
    return Bytes(picture.palette.get(), picture.palette.get() + entries * 3);
}

// ---- the worked cases -------------------------------------------------------

TEST(TargaDecoder, TwoByTwoTrueColourIsTurnedUprightAndWidened) {
    // File rows run bottom-up, so the second stored row (7..12) comes first; each 24-bit pixel is
    // widened to four bytes with a zero last byte.
    Bytes file = headerBytes({.imageType = 2, .width = 2, .height = 2, .depth = 24});
    append(file, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    TargaPicture picture = decode(file);
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.depth, 24);
    EXPECT_EQ(picture.bytesPerPixel, 4);
    EXPECT_EQ(picture.palette, nullptr);
    EXPECT_EQ(pixelsOf(picture), (Bytes{7, 8, 9, 0, 10, 11, 12, 0, 1, 2, 3, 0, 4, 5, 6, 0}));
}

// One run-length file: picture size, depth, the packet bytes after the header, and the expected
// upright pixels.
struct PacketCase {
    const char* name;
    uint16_t width;
    uint16_t height;
    uint8_t depth;
    Bytes data;
    Bytes expected;
};

Bytes repeat(const Bytes& pixel, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) append(out, pixel);
    return out;
}

// Yields the bytes 1, 2, ..., count; callers pass at most 128, so no value wraps.
Bytes counting(int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(i + 1));
    return out;
}

// A packet byte with the top bit set is a run of its low seven bits plus one copies of the next
// pixel; otherwise it is a literal of that many pixels. So 0x83 gives 4, 0x80 and 0x00 give 1,
// 0xFF and 0x7F give 128. In the 3 × 2 case the run of four 4s fills the bottom row and one top
// pixel, the literal adds 5 and 6, and turning upright gives 4, 5, 6, 4, 4, 4.
TEST(TargaDecoder, RunLengthPacketHeaders) {
    Bytes run129 = repeat({9}, 128);
    run129.push_back(5);
    const PacketCase cases[] = {
        {"run 0x83 of four", 2, 2, 24, {0x83, 1, 2, 3}, repeat({1, 2, 3, 0}, 4)},
        {"0x80 writes once", 2, 1, 8, {0x80, 7, 0x80, 8}, {7, 8}},
        {"0xFF writes 128 times", 128, 1, 8, {0xFF, 9}, repeat({9}, 128)},
        {"0xFF then a literal", 129, 1, 8, {0xFF, 9, 0x00, 5}, run129},
        {"0 reads one literal", 2, 1, 8, {0x00, 7, 0x00, 8}, {7, 8}},
        {"127 reads 128 literals", 128, 1, 8, [] { Bytes d{0x7F}; append(d, counting(128)); return d; }(),
         counting(128)},
        {"packets cross rows", 3, 2, 8, {0x83, 4, 0x01, 5, 6}, {4, 5, 6, 4, 4, 4}},
        {"32-bit run keeps the fourth byte", 2, 1, 32, {0x81, 1, 2, 3, 200}, repeat({1, 2, 3, 200}, 2)},
    };
    for (const PacketCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Type 11 carries run-length 8-bit pixels and type 10 run-length true colour.
        Bytes file = headerBytes({.imageType = uint8_t(c.depth == 8 ? 11 : 10), .width = c.width, .height = c.height,
                                  .depth = c.depth});
        append(file, c.data);
        EXPECT_EQ(pixelsOf(decode(file)), c.expected);
    }
}

// A 32-bit pixel keeps all four bytes; a 24-bit one reads three and gets a zero fourth.
TEST(TargaDecoder, FourthByteKeptFor32BitsAndZeroFor24) {
    Bytes file32 = headerBytes({.imageType = 2, .width = 1, .height = 1, .depth = 32});
    append(file32, {10, 20, 30, 40});
    EXPECT_EQ(pixelsOf(decode(file32)), (Bytes{10, 20, 30, 40}));
    Bytes file24 = headerBytes({.imageType = 2, .width = 1, .height = 1, .depth = 24});
    append(file24, {10, 20, 30, 40});  // the 40 is surplus data, never a fourth byte
    EXPECT_EQ(pixelsOf(decode(file24)), (Bytes{10, 20, 30, 0}));
}

// Type 1 keeps each pixel as an index into the map instead of expanding it, and 24-bit entries are
// stored unchanged.
TEST(TargaDecoder, EightBitWithTwentyFourBitMap) {
    Bytes file = headerBytes({.colourMapType = 1, .imageType = 1, .colourMapLength = 3, .colourMapBits = 24,
                              .width = 2, .height = 1, .depth = 8});
    append(file, {1, 2, 3, 4, 5, 6, 7, 8, 9});  // three entries, blue, green, red
    append(file, {2, 0});
    TargaPicture picture = decode(file);
    EXPECT_EQ(picture.bytesPerPixel, 1);
    EXPECT_EQ(pixelsOf(picture), (Bytes{2, 0}));
    EXPECT_EQ(paletteOf(picture, 3), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

struct MapEntryCase {
    uint8_t bits;
    Bytes entry;     // as stored in the file
    Bytes expected;  // blue, green, red
};

// Two equal entries precede one pixel of index 1. A 15- or 16-bit entry is little-endian, blue in
// bits 0..4, green 5..9, red 10..14, each field multiplied by 8: 0x8421 has 1 in every field and
// gives 8, 8, 8. Both sizes take two file bytes, which the pixel read right after the map
// confirms.
TEST(TargaDecoder, ColourMapEntrySizes) {
    const MapEntryCase cases[] = {
        {16, {0x00, 0x7C}, {0, 0, 248}},                  // red only
        {16, {0x1F, 0x00}, {248, 0, 0}},                  // blue only
        {15, {0xE0, 0x03}, {0, 248, 0}},                  // green only
        {16, {0x00, 0x80}, {0, 0, 0}},                    // bit 15 is ignored
        {16, {0x21, 0x84}, {8, 8, 8}},                    // 1 in each field, bit 15 set
        {24, {10, 20, 30}, {10, 20, 30}},                 // kept in file order
        {32, {10, 20, 30, 99}, {10, 20, 30}},             // fourth byte dropped
    };
    for (const MapEntryCase& c : cases) {
        SCOPED_TRACE(int(c.bits));
        Bytes file = headerBytes({.colourMapType = 1, .imageType = 1, .colourMapLength = 2, .colourMapBits = c.bits,
                                  .width = 1, .height = 1, .depth = 8});
        append(file, c.entry);
        append(file, c.entry);
        file.push_back(1);  // the pixel follows the map exactly
        TargaPicture picture = decode(file);
        Bytes both = c.expected;
        append(both, c.expected);
        EXPECT_EQ(paletteOf(picture, 2), both);
        EXPECT_EQ(pixelsOf(picture), Bytes{1});
    }
}

// The 18-byte header plus five identification bytes puts the map at offset 23; the entry and pixel
// are expected right after the id field.
TEST(TargaDecoder, IdentificationFieldIsSkipped) {
    Bytes file = headerBytes({.idLength = 5, .colourMapType = 1, .imageType = 1, .colourMapLength = 1,
                              .colourMapBits = 24, .width = 1, .height = 1, .depth = 8});
    ASSERT_EQ(file.size(), 23u);  // the map starts at offset 23
    append(file, {11, 22, 33, 0});
    TargaPicture picture = decode(file);
    EXPECT_EQ(paletteOf(picture, 1), (Bytes{11, 22, 33}));
    EXPECT_EQ(pixelsOf(picture), Bytes{0});
}

// ---- every type, depth and map size ------------------------------------------

struct FormCase {
    uint8_t imageType;
    uint8_t depth;
    uint8_t mapBits;  // 0: no colour map
    uint16_t mapLength;
    uint8_t idLength;
};

// The file bytes of pixel i: runs of three equal pixels for the first nine,
// distinct ones after, so that run-length files hold both kinds of packet.
Bytes filePixel(int i, int fileBytes) {
    // Pixels 0..8 share keys 0, 1, 2 in threes, so runs form; later pixels each have their own
    // key. Byte values wrap modulo 256.
    int key = i < 9 ? i / 3 : i;
    Bytes out;
    for (int b = 0; b < fileBytes; ++b) out.push_back(static_cast<uint8_t>(key * 37 + b * 11 + 5));
    return out;
}

Bytes mapEntry(int e, uint8_t bits) {
    switch (bits) {
    case 15:
    case 16: {
        // The three 5-bit fields get different values and bit 15 follows the entry's parity, so
        // swapped fields or a bit 15 that was read would show.
        uint16_t v = static_cast<uint16_t>((e & 31) | ((e * 3) & 31) << 5 | ((e * 7) & 31) << 10 | (e & 1) << 15);
        return {uint8_t(v & 255), uint8_t(v >> 8)};
    }
    case 24:
        return {uint8_t(e), uint8_t(e * 2), uint8_t(e * 3)};
    default:
        // 32-bit entries end in 0xEE, which must not reach the palette.
        return {uint8_t(e), uint8_t(e * 2), uint8_t(e * 3), 0xEE};
    }
}

Bytes mapColour(int e, uint8_t bits) {
    // Each 5-bit field shifted left by three, or the first three bytes as stored; the uint8_t
    // truncation matches the wrap in mapEntry.
    if (bits == 15 || bits == 16) return {uint8_t((e & 31) << 3), uint8_t(((e * 3) & 31) << 3), uint8_t(((e * 7) & 31) << 3)};
    return {uint8_t(e), uint8_t(e * 2), uint8_t(e * 3)};
}

// Each case builds a 5 × 3 picture, with a map when mapBits is nonzero. The map's first index is
// set to 7, yet the palette is expected from entry 0, so that field does not move entries. Cases
// include a 300-entry map, a map before true colour pixels, and id fields up to 255 bytes.
TEST(TargaDecoder, EveryTypeDepthAndMap) {
    const FormCase cases[] = {
        {1, 8, 24, 4, 0},  {1, 8, 16, 16, 3}, {1, 8, 15, 2, 0},   {1, 8, 32, 256, 0}, {1, 8, 24, 300, 0},
        {2, 24, 0, 0, 0},  {2, 32, 0, 0, 7},  {2, 24, 24, 2, 0},  {3, 8, 0, 0, 0},    {3, 8, 0, 0, 255},
        {9, 8, 24, 4, 0},  {9, 8, 16, 5, 1},  {9, 8, 32, 256, 0}, {10, 24, 0, 0, 0},  {10, 32, 0, 0, 2},
        {11, 8, 0, 0, 0},  {10, 32, 32, 1, 0},
    };
    const int width = 5, height = 3;
    for (const FormCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.imageType) + " depth " + std::to_string(c.depth) + " map " +
                     std::to_string(c.mapBits) + "x" + std::to_string(c.mapLength) + " id " +
                     std::to_string(c.idLength));
        int fileBytes = c.depth / 8;
        // 8-bit pixels stay one byte in memory; 24- and 32-bit ones take four.
        int memoryBytes = c.depth == 8 ? 1 : 4;
        Bytes file = headerBytes({.idLength = c.idLength, .colourMapType = uint8_t(c.mapBits ? 1 : 0),
                                  .imageType = c.imageType, .colourMapFirst = uint16_t(c.mapBits ? 7 : 0),
                                  .colourMapLength = c.mapLength, .colourMapBits = c.mapBits, .width = width,
                                  .height = height, .depth = c.depth});
        for (int e = 0; e < c.mapLength; ++e) append(file, mapEntry(e, c.mapBits));
        Bytes data;
        for (int i = 0; i < width * height; ++i) append(data, filePixel(i, fileBytes));
        // Types 9 and above are the run-length forms; the fixture packs data with fileBytes bytes
        // per pixel.
        append(file, c.imageType >= 9 ? fixture::runLengthEncode(data, fileBytes) : data);

        Bytes expected;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                // Output row r comes from file row height - 1 - r: with height 3, output row 0 is
                // file pixels 10..14.
                Bytes pixel = filePixel((height - 1 - row) * width + column, fileBytes);
                pixel.resize(memoryBytes, 0);
                append(expected, pixel);
            }
        }
        TargaPicture picture = decode(file);
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.height, height);
        EXPECT_EQ(picture.depth, c.depth);
        EXPECT_EQ(picture.bytesPerPixel, memoryBytes);
        EXPECT_EQ(pixelsOf(picture), expected);
        if (c.mapBits == 0) {
            EXPECT_EQ(picture.palette, nullptr);
        } else {
            Bytes colours;
            for (int e = 0; e < c.mapLength; ++e) append(colours, mapColour(e, c.mapBits));
            EXPECT_EQ(paletteOf(picture, c.mapLength), colours);
        }
    }
}

TEST(TargaDecoder, BytesPerPixelFromDepth) {
    // Depths 15 and 16 give 2, and 24 and 32 give 4; every other listed depth gives depth / 8
    // rounded down, so 7 gives 0, 12 gives 1 and 255 gives 31.
    const std::pair<int, int> cases[] = {{8, 1}, {15, 2}, {16, 2}, {24, 4}, {32, 4}, {0, 0},
                                         {7, 0}, {12, 1}, {40, 5}, {255, 31}};
    for (auto [depth, bytes] : cases) EXPECT_EQ(targaBytesPerPixel(depth), bytes) << depth;
}

// Depths the decoder does not turn into pixels still load, with a buffer of 3 × 2 ×
// targaBytesPerPixel(depth) zeros; the 0xAB data is not copied, whether raw or run-length.
TEST(TargaDecoder, DepthsNotDecodedGiveSizedZeroBuffers) {
    for (uint8_t depth : {uint8_t(15), uint8_t(16), uint8_t(12), uint8_t(40)}) {
        for (uint8_t type : {uint8_t(2), uint8_t(10)}) {
            SCOPED_TRACE(std::to_string(depth) + "/" + std::to_string(type));
            Bytes file = headerBytes({.imageType = type, .width = 3, .height = 2, .depth = depth});
            append(file, Bytes(64, 0xAB));
            TargaPicture picture = decode(file);
            EXPECT_EQ(pixelsOf(picture), Bytes(std::size_t(6 * targaBytesPerPixel(depth)), 0));
        }
    }
}

// Type 0 loads with a zeroed 2 × 2 × 4 buffer and ignores the bytes after the header.
TEST(TargaDecoder, TypeZeroHasNoPixelData) {
    Bytes file = headerBytes({.imageType = 0, .width = 2, .height = 2, .depth = 32});
    append(file, Bytes(16, 0xCD));
    EXPECT_EQ(pixelsOf(decode(file)), Bytes(16, 0));
}

// Types 0..3 and 9..11 load and get both buffers, even from a header whose map bytes are absent;
// every other type returns unsupportedType with neither buffer allocated.
TEST(TargaDecoder, TypesThatAreNotReadAllocateNothing) {
    for (int type = 0; type < 256; ++type) {
        bool read = type <= 3 || (type >= 9 && type <= 11);
        Bytes file = headerBytes({.colourMapType = 1, .imageType = uint8_t(type), .colourMapLength = 2,
                                  .colourMapBits = 24, .width = 2, .height = 2, .depth = 8});
        TargaPicture picture;
        TargaResult result = decodeTarga(file.data(), file.size(), picture);
        EXPECT_EQ(result, read ? TargaResult::loaded : TargaResult::unsupportedType) << type;
        EXPECT_EQ(picture.pixels == nullptr, !read) << type;
        EXPECT_EQ(picture.palette == nullptr, !read) << type;
    }
}

// ---- damaged input ------------------------------------------------------------

// A file cut short reads as if the missing bytes were 0: decoding every
// prefix equals decoding that prefix padded with zeros to the full length.
TEST(TargaDecoder, TruncatedFilesReadMissingBytesAsZero) {
    // Three files: a true colour one with an id field, a run-length colour-mapped one with a
    // 16-bit map, and a run-length 32-bit one mixing a run with a literal.
    std::vector<Bytes> files;
    {
        Bytes f = headerBytes({.idLength = 2, .imageType = 2, .width = 3, .height = 2, .depth = 24});
        append(f, counting(18));
        files.push_back(f);
    }
    {
        Bytes f = headerBytes({.colourMapType = 1, .imageType = 9, .colourMapLength = 3, .colourMapBits = 16,
                               .width = 4, .height = 3, .depth = 8});
        append(f, {1, 2, 3, 4, 5, 6, 0x85, 2, 0x02, 1, 0, 2, 0x82, 1});
        files.push_back(f);
    }
    {
        Bytes f = headerBytes({.imageType = 10, .width = 3, .height = 3, .depth = 32});
        append(f, {0x83, 1, 2, 3, 4, 0x04, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                   23, 24});
        files.push_back(f);
    }
    for (const Bytes& full : files) {
        // Every length from 0 to the full size is tried, so cuts inside the header, the map and
        // each packet are all covered.
        for (std::size_t length = 0; length <= full.size(); ++length) {
            SCOPED_TRACE(length);
            Bytes prefix(full.begin(), full.begin() + std::ptrdiff_t(length));
            Bytes padded = prefix;
            padded.resize(full.size(), 0);
            TargaPicture cut;
            TargaPicture zeros;
            TargaResult cutResult = decodeTarga(prefix.data(), prefix.size(), cut);
            // The results must match whatever they are; only loaded pictures are compared further.
            ASSERT_EQ(cutResult, decodeTarga(padded.data(), padded.size(), zeros));
            if (cutResult != TargaResult::loaded) continue;
            EXPECT_EQ(cut.width, zeros.width);
            EXPECT_EQ(cut.height, zeros.height);
            EXPECT_EQ(cut.bytesPerPixel, zeros.bytesPerPixel);
            EXPECT_EQ(pixelsOf(cut), pixelsOf(zeros));
            EXPECT_EQ(cut.paletteEntries, zeros.paletteEntries);
            // Palettes are compared only when the cut picture has one; paletteEntries was already
            // checked to agree.
            if (cut.palette) {
                EXPECT_EQ(paletteOf(cut, cut.paletteEntries), paletteOf(zeros, zeros.paletteEntries));
            }
        }
    }
    // A worked one: a 2 x 2 24-bit file holding two bytes of its first pixel.
    Bytes f = headerBytes({.imageType = 2, .width = 2, .height = 2, .depth = 24});
    append(f, {1, 2});
    // The two bytes belong to the bottom-left pixel, which turning upright moves to row 1, bytes
    // 8..11: 1, 2, 0, 0.
    EXPECT_EQ(pixelsOf(decode(f)), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0}));
    // Nothing at all: an empty picture of type 0.
    TargaPicture empty = decode({});
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
}

TEST(TargaDecoder, PacketsPastTheLastPixelAreCut) {
    // A run of 128 into a picture of 4 pixels, then a literal of 128 into the
    // 2 that are left after a run of 2: the surplus is dropped.
    Bytes run = headerBytes({.imageType = 11, .width = 2, .height = 2, .depth = 8});
    // 0xFF fills all four pixels with 7, and the literal after it is never used.
    append(run, {0xFF, 7, 0x7F, 1, 2, 3});
    EXPECT_EQ(pixelsOf(decode(run)), (Bytes{7, 7, 7, 7}));
    Bytes literal = headerBytes({.imageType = 11, .width = 2, .height = 2, .depth = 8});
    // 0x81 writes two 9s into the bottom row; the literal's first two values fill the top row and
    // its other four are dropped, so upright the picture is 1, 2, 9, 9.
    append(literal, {0x81, 9, 0x7F, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(pixelsOf(decode(literal)), (Bytes{1, 2, 9, 9}));
}

struct SizeCase {
    uint16_t width;
    uint16_t height;
    uint8_t depth;
    uint8_t imageType;
    TargaResult result;
};

TEST(TargaDecoder, AbsurdSizesAreRefusedBeforeAllocating) {
    // 4096 × 4096 at 32 bits loads, while one more column or row is refused even at 8 bits. 65535
    // × 1 loads, so the bound is not on each side alone, and 2048 × 2048 at depth 255 (31 bytes a
    // pixel) is refused despite fewer pixels. The huge type 5 case gives unsupportedType, so the
    // type is checked before the size.
    const SizeCase cases[] = {
        {4096, 4096, 32, 0, TargaResult::loaded},     {4097, 4096, 32, 2, TargaResult::tooLarge},
        {4096, 4097, 8, 2, TargaResult::tooLarge},    {65535, 65535, 32, 10, TargaResult::tooLarge},
        {2048, 2048, 255, 2, TargaResult::tooLarge},  {65535, 1, 32, 2, TargaResult::loaded},
        {65535, 65535, 32, 5, TargaResult::unsupportedType},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.depth));
        Bytes file = headerBytes({.imageType = c.imageType, .width = c.width, .height = c.height, .depth = c.depth});
        TargaPicture picture;
        EXPECT_EQ(decodeTarga(file.data(), file.size(), picture), c.result);
        // Pixels are allocated only for a loaded picture, so a refused size allocates nothing.
        EXPECT_EQ(picture.pixels != nullptr, c.result == TargaResult::loaded);
    }
}

TEST(TargaDecoder, EveryIndexFallsInsideThePalette) {
    // A map of 4 entries and a pixel of index 255: the palette has 256
    // entries, those past the map black, so looking the pixel up is safe.
    Bytes file = headerBytes({.colourMapType = 1, .imageType = 1, .colourMapLength = 4, .colourMapBits = 24,
                              .width = 1, .height = 1, .depth = 8});
    append(file, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 255});
    TargaPicture picture = decode(file);
    ASSERT_EQ(picture.paletteEntries, 256u);
    Bytes palette = paletteOf(picture, 256);
    // Bytes 9..11 hold the fourth entry; from byte 12 on, 252 entries × 3 bytes, all must be zero.
    EXPECT_EQ(Bytes(palette.begin() + 9, palette.begin() + 12), (Bytes{4, 4, 4}));
    EXPECT_EQ(Bytes(palette.begin() + 12, palette.end()), Bytes(252 * 3, 0));
    EXPECT_EQ(picture.pixels[0], 255);

    // A colour map of length 0 still gives a black palette of 256 entries.
    Bytes none = headerBytes({.colourMapType = 1, .imageType = 1, .colourMapBits = 24, .width = 1, .height = 1,
                              .depth = 8});
    // The pixel byte follows the header directly, since a map of length 0 takes no bytes.
    none.push_back(200);
    TargaPicture empty = decode(none);
    ASSERT_EQ(empty.paletteEntries, 256u);
    EXPECT_EQ(paletteOf(empty, 256), Bytes(768, 0));
}

// An 8-bit entry size is not one the decoder reads: no map bytes are consumed, yet the palette is
// present and zero for the three entries checked.
TEST(TargaDecoder, UnknownMapEntrySizeReadsNothing) {
    Bytes file = headerBytes({.colourMapType = 1, .imageType = 1, .colourMapLength = 3, .colourMapBits = 8,
                              .width = 2, .height = 1, .depth = 8});
    append(file, {5, 6});  // the pixels follow the header directly
    TargaPicture picture = decode(file);
    EXPECT_EQ(pixelsOf(picture), (Bytes{5, 6}));
    EXPECT_EQ(paletteOf(picture, 3), Bytes(9, 0));
}

}  // namespace

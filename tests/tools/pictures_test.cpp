// The generated picture set: every file present, byte-identical on every
// run, in the form, size and layout the show's parts rely on, and together
// carrying every file variant the Targa reader supports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pictures/pictures.h"

namespace {

namespace fs = std::filesystem;

// A Targa file parsed here, independently of the show's reader: header
// fields, colour map as 0x00RRGGBB, pixels top row first as stored bytes.
struct Targa {
    // Header fields are copied straight from the 18-byte header. They stay zero when the file is
    // shorter than that, so a picture that is missing or cut short fails the later size checks
    // instead of crashing.
    int idLength = 0, mapType = 0, imageType = 0, mapFirst = 0, mapLength = 0, mapBits = 0;
    int width = 0, height = 0, depth = 0, descriptor = 0;
    std::vector<uint32_t> map;
    std::vector<uint8_t> pixels;  // width x height x depth/8, top row first
    bool dataExact = false;       // pixel data ended exactly at the end of the file
    // Byte count of the whole file as read, kept whatever the parse reached.
    size_t fileSize = 0;

    // Bytes per pixel: 1 for mapped and grey pictures, 3 or 4 for true colour.
    int bytes() const { return depth / 8; }
    // Reads one byte per pixel, so it gives a palette index or grey level only on 8-bit pictures.
    // The tests call it on mapped and 8-bit files.
    int index(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Targa stores true-colour pixels as blue, green, red and then alpha. Assembling them
    // little-endian gives 0xAARRGGBB, so bytes 10 20 30 become 0x302010 with red 0x30. A 24-bit
    // pixel leaves the top byte zero.
    uint32_t pixel32(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * bytes()];
        uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
        if (bytes() == 4) v |= static_cast<uint32_t>(p[3]) << 24;
        return v;
    }
};

// Slurps the file into bytes. A path that cannot be opened gives an empty vector, which parses to
// an empty Targa.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parses the header, skips the identification field, expands the colour map and then decodes the
// pixels. Compressed types run-length decode; the others copy raw. Pixels are filled only when the
// decoded size matches width times height times bytes per pixel, otherwise the vector stays empty.
Targa parseTarga(const std::vector<uint8_t>& d) {
    Targa t;
    t.fileSize = d.size();
    if (d.size() < 18) return t;
    // Little-endian 16-bit field: bytes 0x40 0x01 read as 320.
    auto u16 = [&](size_t at) { return d[at] | (d[at + 1] << 8); };
    t.idLength = d[0];
    t.mapType = d[1];
    t.imageType = d[2];
    t.mapFirst = u16(3);
    t.mapLength = u16(5);
    t.mapBits = d[7];
    t.width = u16(12);
    t.height = u16(14);
    t.depth = d[16];
    t.descriptor = d[17];
    // The identification field of idLength bytes sits between the header and the colour map.
    size_t at = 18 + static_cast<size_t>(t.idLength);
    if (t.mapType != 0) {
        // Map entry sizes: 15 and 16 bits take 2 bytes, 24 bits take 3, 32 bits take 4.
        const int entryBytes = (t.mapBits + 7) / 8;
        // Stops when the file runs out, so a short map leaves map.size() below mapLength, which
        // the form test catches.
        for (int i = 0; i < t.mapLength && at + entryBytes <= d.size(); ++i, at += entryBytes) {
            if (t.mapBits == 15 || t.mapBits == 16) {
                const int v = u16(at);
                // Five-bit channels are widened by shifting left 3, so 0x7FFF becomes 0xF8F8F8,
                // not 0xFFFFFF. Bit 15 is dropped.
                t.map.push_back(static_cast<uint32_t>((((v >> 10) & 31) << 19) | (((v >> 5) & 31) << 11) | ((v & 31) << 3)));
            } else {
                // 24- and 32-bit entries give blue, green, red as 0x00RRGGBB. The fourth byte of a
                // 32-bit entry is skipped by the entryBytes stride.
                t.map.push_back(static_cast<uint32_t>(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16)));
            }
        }
    }
    // Bytes the picture must hold: a 320 by 200 picture at 24 bits needs 192000.
    const size_t bpp = static_cast<size_t>(t.depth / 8);
    const size_t total = static_cast<size_t>(t.width) * t.height * bpp;
    std::vector<uint8_t> stored;
    // Types 9, 10 and 11 are the run-length coded forms of 1, 2 and 3. Each packet header holds
    // count minus one in its low 7 bits; the high bit marks a run. Header 0x82 repeats the next
    // pixel 3 times, while 0x02 is followed by 3 literal pixels.
    if (t.imageType >= 9) {
        // A packet that crosses the end of the picture overshoots total, which makes stored.size()
        // differ and fails the picture.
        while (stored.size() < total && at < d.size()) {
            const int h = d[at++];
            const size_t count = static_cast<size_t>(h & 127) + 1;
            if (h & 128) {
                // A run packet cut off by the end of the file ends decoding and leaves the picture
                // short.
                if (at + bpp > d.size()) break;
                for (size_t i = 0; i < count; ++i) stored.insert(stored.end(), d.begin() + at, d.begin() + at + bpp);
                at += bpp;
            } else {
                // The same cut-off rule applies to a literal packet, whose count pixels must all
                // be present.
                if (at + count * bpp > d.size()) break;
                stored.insert(stored.end(), d.begin() + at, d.begin() + at + count * bpp);
                at += count * bpp;
            }
        }
    } else if (at + total <= d.size()) {
        stored.assign(d.begin() + at, d.begin() + at + total);
        at += total;
    }
    // Exact means every pixel decoded and nothing follows, so any trailing block after the pixels
    // clears it.
    t.dataExact = stored.size() == total && at == d.size();
    if (stored.size() != total) return t;
    const size_t row = static_cast<size_t>(t.width) * bpp;
    // Descriptor bit 0x20 marks top row first. Without it, rows are flipped: at height 200, stored
    // row 199 becomes row 0.
    const bool topFirst = (t.descriptor & 0x20) != 0;
    t.pixels.resize(total);
    for (int y = 0; y < t.height; ++y) {
        const int from = topFirst ? y : t.height - 1 - y;
        std::copy_n(stored.begin() + static_cast<long>(row * from), row, t.pixels.begin() + static_cast<long>(row * y));
    }
    return t;
}

// Uses the standard 64-bit FNV-1a offset basis and prime. It only compares two runs' bytes, not
// any fixed value.
uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// mkdtemp rewrites the trailing XXXXXX in place and creates the folder, hence the mutable,
// NUL-terminated copy. On failure it returns an empty path, which callers assert against.
fs::path makeTempFolder(const char* tag) {
    std::string pattern = (fs::temp_directory_path() / (std::string("pictures-") + tag + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    const char* made = mkdtemp(buffer.data());
    return made ? fs::path(made) : fs::path();
}

// any leaves the picture's form unchecked; only its size is bounded.
enum class Form { mapped, trueColour, eightBit, any };

// All four bounds are inclusive.
struct Expectation {
    const char* name;
    Form form;
    int minWidth, maxWidth, minHeight, maxHeight;
};

// Every file of the show with its form and the size its part needs.
const Expectation expectations[] = {
    {"digi", Form::trueColour, 320, 320, 200, 200},
    {"font1", Form::mapped, 39 * 3, 1000, 2, 11},
    {"p1", Form::mapped, 1, 20, 1, 20},
    {"p2", Form::eightBit, 1, 20, 1, 20},
    {"p3", Form::eightBit, 1, 20, 1, 20},
    {"p4", Form::eightBit, 1, 20, 1, 20},
    {"p5", Form::eightBit, 1, 20, 1, 20},
    {"o1", Form::eightBit, 1, 16, 1, 16},
    {"o2", Form::eightBit, 1, 16, 1, 16},
    {"o3", Form::eightBit, 1, 16, 1, 16},
    {"o4", Form::eightBit, 1, 16, 1, 16},
    {"o5", Form::eightBit, 1, 16, 1, 16},
    {"bobfinal", Form::mapped, 320, 320, 200, 200},
    {"bue", Form::trueColour, 48, 80, 48, 80},
    {"boe", Form::trueColour, 48, 80, 48, 80},
    {"teksto", Form::trueColour, 320, 320, 120, 200},
    {"bb1_32", Form::trueColour, 1, 44, 1, 44},
    {"bb2_32", Form::trueColour, 1, 44, 1, 44},
    {"bb1_32f", Form::trueColour, 1, 44, 1, 44},
    {"bb2_32f", Form::trueColour, 1, 44, 1, 44},
    {"z1", Form::trueColour, 1, 44, 1, 44},
    {"z2", Form::trueColour, 1, 44, 1, 44},
    {"z3", Form::trueColour, 1, 44, 1, 44},
    {"z4", Form::trueColour, 1, 44, 1, 44},
    {"z5", Form::trueColour, 1, 44, 1, 44},
    {"z6", Form::trueColour, 1, 44, 1, 44},
    {"z7", Form::trueColour, 1, 44, 1, 44},
    {"krp", Form::trueColour, 150, 240, 200, 200},
    {"g2", Form::trueColour, 32, 32, 32, 32},
    {"pal32b", Form::trueColour, 256, 256, 256, 256},
    {"bb1", Form::mapped, 1, 96, 1, 96},
    {"bb2", Form::mapped, 1, 96, 1, 96},
    {"aa1", Form::trueColour, 12, 24, 12, 24},
    {"aa2", Form::trueColour, 12, 24, 12, 24},
    {"aa3", Form::trueColour, 12, 24, 12, 24},
    {"aa4", Form::trueColour, 12, 24, 12, 24},
    {"ab1", Form::trueColour, 12, 24, 12, 24},
    {"ab2", Form::trueColour, 12, 24, 12, 24},
    {"ab3", Form::trueColour, 12, 24, 12, 24},
    {"ab4", Form::trueColour, 12, 24, 12, 24},
    {"ac1", Form::trueColour, 12, 24, 12, 24},
    {"ac2", Form::trueColour, 12, 24, 12, 24},
    {"ac3", Form::trueColour, 12, 24, 12, 24},
    {"ac4", Form::trueColour, 12, 24, 12, 24},
    {"fett", Form::trueColour, 256, 256, 256, 256},
    {"dopette", Form::any, 1, 128, 1, 128},
    {"pipette", Form::any, 1, 128, 1, 128},
    {"kattotex", Form::any, 1, 256, 1, 256},
    {"palmap", Form::any, 1, 256, 1, 256},
    {"jeksi", Form::any, 1, 128, 1, 128},
};

// The only pictures allowed a nonzero first map index.
const std::set<std::string> neverDrawn = {"dopette", "pipette", "kattotex", "palmap", "jeksi"};

class PictureSet : public ::testing::Test {
protected:
    // Runs once for the whole suite. It writes the set, then keys raw bytes by full file name and
    // parsed pictures by stem. A failed assertion here returns from setup only.
    static void SetUpTestSuite() {
        folder = makeTempFolder("set");
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(writePictures(folder.string()));
        for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
            const std::vector<uint8_t> bytes = readFile(e.path());
            files[e.path().filename().string()] = bytes;
            parsed[e.path().stem().string()] = parseTarga(bytes);
        }
    }
    // The error_code overload keeps a failed removal from throwing during teardown.
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // at() throws for a name that was never written, which gtest reports as a failure of that
    // test.
    static const Targa& picture(const std::string& name) { return parsed.at(name); }

    static fs::path folder;
    static std::map<std::string, std::vector<uint8_t>> files;
    static std::map<std::string, Targa> parsed;
};

// Static members need one definition outside the class.
fs::path PictureSet::folder;
std::map<std::string, std::vector<uint8_t>> PictureSet::files;
std::map<std::string, Targa> PictureSet::parsed;

// Checking for 50 entries also proves the expected names are distinct. Comparing sets catches both
// missing and extra files, and because names are case-sensitive it catches upper-case ones too.
TEST_F(PictureSet, WritesExactlyTheFiftyFilesInLowerCase) {
    std::set<std::string> expected;
    for (const Expectation& e : expectations) expected.insert(std::string(e.name) + ".tga");
    ASSERT_EQ(expected.size(), 50u);
    std::set<std::string> written;
    for (const auto& [name, bytes] : files) written.insert(name);
    EXPECT_EQ(written, expected);
}

// A name missing from the second run reads back empty, which fails both the hash and the size
// check.
TEST_F(PictureSet, SecondRunWritesTheSameBytes) {
    const fs::path again = makeTempFolder("again");
    ASSERT_FALSE(again.empty());
    ASSERT_TRUE(writePictures(again.string()));
    size_t compared = 0;
    for (const auto& [name, bytes] : files) {
        const std::vector<uint8_t> second = readFile(again / name);
        EXPECT_EQ(fnv1a(bytes), fnv1a(second)) << name;
        EXPECT_EQ(bytes.size(), second.size()) << name;
        ++compared;
    }
    // Guards against an empty first run passing vacuously.
    EXPECT_EQ(compared, 50u);
    std::error_code ignored;
    fs::remove_all(again, ignored);
}

// Checks each expected picture on its own parse, so one bad file is named through SCOPED_TRACE.
TEST_F(PictureSet, EveryFileHasItsFormSizeAndBottomRowFirst) {
    for (const Expectation& e : expectations) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(parsed.count(e.name));
        const Targa& t = picture(e.name);
        // Passes only when the pixels are complete and no bytes follow them.
        EXPECT_TRUE(t.dataExact) << "pixel data must fill the picture and end the file";
        EXPECT_EQ(t.descriptor & 0x20, 0) << "stored bottom row first";
        EXPECT_EQ(t.descriptor & 0x10, 0);
        EXPECT_GE(t.width, e.minWidth);
        EXPECT_LE(t.width, e.maxWidth);
        EXPECT_GE(t.height, e.minHeight);
        EXPECT_LE(t.height, e.maxHeight);
        // Uncompressed and run-length forms of mapped, true-colour and grey pictures.
        EXPECT_TRUE(std::set<int>({1, 2, 3, 9, 10, 11}).count(t.imageType)) << t.imageType;
        // Masking with 7 folds 9, 10 and 11 onto 1, 2 and 3.
        const int base = t.imageType & 7;  // 1 mapped, 2 true colour, 3 grey
        // A colour map must be present exactly when the picture is mapped.
        EXPECT_EQ(t.mapType != 0, base == 1);
        if (base == 1) {
            EXPECT_EQ(t.depth, 8);
            EXPECT_TRUE(std::set<int>({15, 16, 24, 32}).count(t.mapBits)) << t.mapBits;
            // The whole declared map must have been read from the file.
            EXPECT_EQ(static_cast<int>(t.map.size()), t.mapLength);
        }
        if (base == 2) {
            EXPECT_TRUE(t.depth == 24 || t.depth == 32) << t.depth;
        }
        if (base == 3) {
            EXPECT_EQ(t.depth, 8);
        }
        switch (e.form) {
            case Form::mapped: EXPECT_EQ(base, 1); break;
            case Form::trueColour: EXPECT_EQ(base, 2); break;
            case Form::eightBit: EXPECT_EQ(t.depth, 8); break;
            case Form::any: break;
        }
        // A nonzero first index is tolerated only on pictures the show never draws.
        if (t.mapFirst != 0) {
            EXPECT_TRUE(neverDrawn.count(e.name)) << "the reader ignores the first index";
        }
    }
}

// Looks at every parsed file, not only the expectations, and requires each format variant to
// appear at least once somewhere.
TEST_F(PictureSet, CoversEveryVariantTheReaderSupports) {
    std::set<int> types, mapBits, trueDepths;
    bool grey8 = false, identification = false, firstIndex = false;
    for (const auto& [name, t] : parsed) {
        types.insert(t.imageType);
        if (t.mapType) mapBits.insert(t.mapBits);
        if ((t.imageType & 7) == 2) trueDepths.insert(t.depth);
        grey8 = grey8 || ((t.imageType & 7) == 3 && t.depth == 8);
        identification = identification || t.idLength > 0;
        firstIndex = firstIndex || (t.mapType && t.mapFirst != 0);
    }
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 9, 10, 11}));
    EXPECT_TRUE(mapBits.count(15) || mapBits.count(16));
    // Requires 15-bit and 16-bit map entries to appear in the set together.
    EXPECT_TRUE(mapBits.count(15) && mapBits.count(16)) << "both 15- and 16-bit map entries";
    EXPECT_TRUE(mapBits.count(24));
    EXPECT_TRUE(mapBits.count(32));
    EXPECT_EQ(trueDepths, (std::set<int>{24, 32}));
    EXPECT_TRUE(grey8);
    EXPECT_TRUE(identification);
    EXPECT_TRUE(firstIndex);
}

// Row 0 is a marker row: index 1 ends a glyph and everything else is 0. Glyph pixels occupy rows 1
// and below.
TEST_F(PictureSet, FontRowZeroCarriesThirtyNineMarkers) {
    const Targa& font = picture("font1");
    ASSERT_EQ(font.pixels.size(), static_cast<size_t>(font.width) * font.height);
    // Glyph height excludes the marker row.
    EXPECT_LE(font.height - 1, 10) << "glyph height";
    EXPECT_EQ(font.index(0, 0), 0) << "column 0 is never a marker";
    std::vector<int> markers;
    for (int x = 0; x < font.width; ++x) {
        const int v = font.index(x, 0);
        if (v == 1) markers.push_back(x);
        else EXPECT_EQ(v, 0) << "row 0 holds only markers, column " << x;
    }
    ASSERT_EQ(markers.size(), 39u);
    // Glyph g covers columns start through markers[g] minus 1. With markers at 5 and 12, glyph 0
    // takes columns 0 to 4 and glyph 1 takes 5 to 11.
    int start = 0;
    for (size_t g = 0; g < markers.size(); ++g) {
        // At least 3 columns per glyph.
        EXPECT_GE(markers[g] - start, 3) << "glyph " << g << " is too narrow";
        // The glyph's first column lies under its neighbour's last: keep it clear.
        for (int y = 1; y < font.height; ++y) EXPECT_EQ(font.index(start, y), 0) << "glyph " << g;
        int ink = 0;
        for (int y = 1; y < font.height; ++y)
            for (int x = start; x < markers[g]; ++x) ink += font.index(x, y) != 0;
        // More than 4 inked pixels below the marker row.
        EXPECT_GT(ink, 4) << "glyph " << g << " is empty";
        start = markers[g];
    }
}

TEST_F(PictureSet, FontColoursAreVisibleAndIndexZeroIsBlack) {
    const Targa& font = picture("font1");
    ASSERT_FALSE(font.map.empty());
    // Index 0 expands to black, the see-through value.
    EXPECT_EQ(font.map[0], 0u);
    for (int y = 1; y < font.height; ++y)
        for (int x = 0; x < font.width; ++x) {
            const int v = font.index(x, y);
            if (v == 0) continue;
            ASSERT_LT(v, static_cast<int>(font.map.size()));
            EXPECT_NE(font.map[static_cast<size_t>(v)], 0u) << "a glyph pixel expanding to 0 would vanish";
        }
    // Vertical gradient: the ink's average colour differs between top and bottom rows.
    auto average = [&](int row) {
        long sum = 0, n = 0;
        for (int x = 0; x < font.width; ++x) {
            const int v = font.index(x, row);
            if (v == 0) continue;
            // Pixels are top row first, so row 2 is near the top of the glyphs.
            sum += (font.map[static_cast<size_t>(v)] >> 8) & 255;  // green channel
            ++n;
        }
        return n ? sum / n : 0;
    };
    // The green average near the top must exceed the one near the bottom by more than 40.
    EXPECT_GT(average(2), average(font.height - 3) + 40);
    // A near-black outline: every glyph pixel beside a see-through one is dark,
    // so the text reads over any background.
    for (int y = 1; y < font.height; ++y)
        for (int x = 1; x + 1 < font.width; ++x) {
            const int v = font.index(x, y);
            if (v == 0) continue;
            // A neighbour at index 0 makes an edge. The y > 1 test keeps the marker row out of the
            // upward comparison.
            const bool edge = font.index(x - 1, y) == 0 || font.index(x + 1, y) == 0 ||
                              (y > 1 && font.index(x, y - 1) == 0) ||
                              (y + 1 < font.height && font.index(x, y + 1) == 0);
            if (!edge) continue;
            const uint32_t c = font.map[static_cast<size_t>(v)];
            // Every channel of an edge colour must be 48 or less.
            EXPECT_LE(std::max({c >> 16 & 255, c >> 8 & 255, c & 255}), 48u) << x << "," << y;
        }
}

// The first 25 map entries form the ramp: 0 black, then 1 to 24 rising to white.
TEST_F(PictureSet, GlowRampColoursIntensitiesOneToTwentyFour) {
    const Targa& p1 = picture("p1");
    ASSERT_GE(p1.map.size(), 25u);
    EXPECT_EQ(p1.map[0], 0u);
    // A 2:5:1 integer weighting of red, green and blue.
    auto luma = [](uint32_t c) { return 2 * ((c >> 16) & 255) + 5 * ((c >> 8) & 255) + (c & 255); };
    // Brightness must strictly rise from entry 1 through entry 24.
    for (size_t i = 2; i <= 24; ++i) EXPECT_GT(luma(p1.map[i]), luma(p1.map[i - 1])) << i;
    // Blue above red at entry 1.
    EXPECT_GT(p1.map[1] & 255, (p1.map[1] >> 16) & 255) << "dark blue at the bottom";
    EXPECT_EQ(p1.map[24], 0xFFFFFFu) << "white at the top";
    // Coloured everywhere but the top two: indigo-violet low (red above
    // green), saturated in the middle, nothing near white below 23.
    auto channel = [](uint32_t c, int k) { return static_cast<int>((c >> (8 * k)) & 255); };
    for (size_t i = 1; i <= 22; ++i) {
        SCOPED_TRACE(i);
        const uint32_t c = p1.map[i];
        const int high = std::max({channel(c, 0), channel(c, 1), channel(c, 2)});
        const int low = std::min({channel(c, 0), channel(c, 1), channel(c, 2)});
        EXPECT_LT(low, 200);
        if (i <= 20) {
            // The spread must be at least 60 percent of the brightest channel: with high 200, low
            // may be at most 80.
            EXPECT_GE(high - low, high * 6 / 10) << "saturated";
        }
        if (i <= 6) {
            // Channel 2 is red and channel 1 is green.
            EXPECT_GT(channel(c, 2), channel(c, 1)) << "violet, not teal";
        }
    }
}

TEST_F(PictureSet, BobsHoldAmountsPeakingInTheCentre) {
    struct Case {
        std::string prefix;
        int low, high;
    };
    // p bobs must peak between 6 and 8, o bobs between 15 and 19.
    for (const Case& c : {Case{"p", 6, 8}, Case{"o", 15, 19}}) {
        for (int k = 1; k <= 5; ++k) {
            const std::string name = c.prefix + std::to_string(k);
            SCOPED_TRACE(name);
            const Targa& t = picture(name);
            ASSERT_EQ(t.pixels.size(), static_cast<size_t>(t.width) * t.height);
            const int peak = *std::max_element(t.pixels.begin(), t.pixels.end());
            EXPECT_GE(peak, c.low);
            EXPECT_LE(peak, c.high);
            // The peak must sit at the centre pixel.
            EXPECT_EQ(t.index(t.width / 2, t.height / 2), peak);
            EXPECT_EQ(t.index(0, 0), 0) << "corners add nothing";
            EXPECT_EQ(t.index(t.width - 1, t.height - 1), 0);
        }
    }
}

// Index 0 is see-through and index 20 is shadow. Any other index counts as a drawn shape.
TEST_F(PictureSet, OverlayUsesClearAndShadowIndices) {
    const Targa& overlay = picture("bobfinal");
    ASSERT_EQ(overlay.pixels.size(), 320u * 200u);
    ASSERT_EQ(overlay.map.size(), 256u);
    std::map<int, int> counts;
    for (uint8_t v : overlay.pixels) ++counts[v];
    EXPECT_GT(counts[0], 320 * 200 / 4) << "mostly see-through";
    // More than 500 shadow pixels.
    EXPECT_GT(counts[20], 500) << "drop shadows";
    // Every shadow pixel lies 4 right of and below a drawn shape pixel.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (overlay.index(x, y) == 20) {
                // The offset of 4 needs x and y of at least 4 to stay inside the picture. ASSERT
                // stops the test before an out-of-range read.
                ASSERT_GE(x, 4);
                ASSERT_GE(y, 4);
                // Rows are top first, so (x-4, y-4) lies up and left of the shadow pixel.
                const int above = overlay.index(x - 4, y - 4);
                EXPECT_TRUE(above != 0 && above != 20) << x << "," << y;
            }
    // Each of the three bands holds something to flash.
    const int bands[4] = {0, 133, 164, 200};
    for (int b = 0; b < 3; ++b) {
        int shapes = 0;
        for (int y = bands[b]; y < bands[b + 1]; ++y)
            for (int x = 0; x < 320; ++x) shapes += overlay.index(x, y) != 0 && overlay.index(x, y) != 20;
        EXPECT_GT(shapes, 1000) << "band " << b;
    }
}

TEST_F(PictureSet, TransparentSurroundsFollowEachDrawersRule) {
    // Sprites for the black-skipping cross-fade and the zero-skipping drawers:
    // corners are nothing, and the figure itself is plenty.
    for (const char* name : {"bue", "boe", "bb1_32", "bb2_32", "bb1_32f", "bb2_32f", "krp", "z1", "z4", "z7",
                             "aa1", "ab2", "ac3"}) {
        SCOPED_TRACE(name);
        const Targa& t = picture(name);
        ASSERT_FALSE(t.pixels.empty());
        // Corners must be zero in every byte, alpha included.
        EXPECT_EQ(t.pixel32(0, 0), 0u);
        EXPECT_EQ(t.pixel32(t.width - 1, t.height - 1), 0u);
        int visible = 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) visible += (t.pixel32(x, y) & 0xFFFFFF) != 0;
        // More than an eighth of the pixels must carry colour.
        EXPECT_GT(visible, t.width * t.height / 8);
        // A 32-bit pixel with no colour must be wholly zero, alpha included.
        if (t.depth == 32)
            for (int y = 0; y < t.height; ++y)
                for (int x = 0; x < t.width; ++x)
                    if ((t.pixel32(x, y) & 0xFFFFFF) == 0) {
                        EXPECT_EQ(t.pixel32(x, y), 0u) << x << "," << y;
                    }
    }
    for (const char* name : {"bb1", "bb2"}) {
        const Targa& t = picture(name);
        // For these mapped sprites index 254 is the surround. The corner must hold it, and a point
        // an eighth below the centre must not.
        EXPECT_EQ(t.index(0, 0), 254) << name;
        EXPECT_EQ(t.index(t.width / 2, t.height / 2 + t.height / 8) == 254, false) << name;
    }
}

// Over 200 distinct colours and no pure black pixel.
TEST_F(PictureSet, TilesAndTitleAreFullPictures) {
    for (const char* name : {"digi", "g2", "fett"}) {
        SCOPED_TRACE(name);
        const Targa& t = picture(name);
        std::set<uint32_t> colours;
        int black = 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                const uint32_t c = t.pixel32(x, y) & 0xFFFFFF;
                colours.insert(c);
                black += c == 0;
            }
        EXPECT_EQ(black, 0) << "a black tile pixel would show the canvas through";
        EXPECT_GT(colours.size(), 200u);
    }
}

TEST_F(PictureSet, TunnelWallIsSeamlessWithoutLongSeams) {
    const Targa& t = picture("fett");
    ASSERT_EQ(t.width, 256);
    ASSERT_EQ(t.height, 256);
    auto luma = [&](int x, int y) {
        // Wraps coordinates, so x = -1 reads column 255.
        const uint32_t c = t.pixel32((x + 256) % 256, (y + 256) % 256);
        // Rec. 601 luma weights.
        return 0.3 * ((c >> 16) & 255) + 0.59 * ((c >> 8) & 255) + 0.11 * (c & 255);
    };
    // Seamless: the step across the wrap is no larger than a typical step
    // between neighbouring columns (rows) inside the picture.
    struct Axis {
        const char* name;
        int dx, dy;
    };
    for (const Axis& a : {Axis{"across x", 1, 0}, Axis{"across y", 0, 1}}) {
        SCOPED_TRACE(a.name);
        auto step = [&](int k) {  // mean difference between line k - 1 and line k
            double sum = 0;
            for (int i = 0; i < 256; ++i) {
                const int x = a.dx ? k : i, y = a.dy ? k : i;
                sum += std::abs(luma(x, y) - luma(x - a.dx, y - a.dy));
            }
            return sum / 256;
        };
        std::vector<double> steps;
        for (int k = 1; k < 256; ++k) steps.push_back(step(k));
        std::sort(steps.begin(), steps.end());
        // The 90th percentile of 255 interior steps sits at sorted index 229.
        EXPECT_LE(step(0), steps[steps.size() * 9 / 10]);
    }
    // No dark seam runs along the tunnel (a row: the same place around it)
    // and none deep around it (a column): no line's mean brightness dips far
    // below the lines three away on either side. Smooth light bands pass.
    std::vector<double> rows(256, 0.0), columns(256, 0.0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            rows[static_cast<size_t>(y)] += luma(x, y) / 256;
            columns[static_cast<size_t>(x)] += luma(x, y) / 256;
        }
    auto dip = [](const std::vector<double>& v, int k) {
        const double around = (v[static_cast<size_t>((k + 253) % 256)] + v[static_cast<size_t>((k + 3) % 256)]) / 2;
        return v[static_cast<size_t>(k)] / around;
    };
    for (int k = 0; k < 256; ++k) {
        // Rows may fall to 55 percent and columns to 30 percent of their surroundings.
        EXPECT_GT(dip(rows, k), 0.55) << "row " << k;
        EXPECT_GT(dip(columns, k), 0.3) << "column " << k;
    }
}

TEST_F(PictureSet, ParticlesStayBrightAfterDivisionByFour) {
    for (const char* family : {"aa", "ab", "ac"})
        for (int k = 1; k <= 4; ++k) {
            const std::string name = family + std::to_string(k);
            const Targa& t = picture(name);
            int brightest = 0;
            for (size_t i = 0; i < t.pixels.size(); ++i)
                if (t.bytes() == 3 || i % 4 != 3) brightest = std::max(brightest, static_cast<int>(t.pixels[i]));
            // At 220 or more, a quarter of the value is still at least 55.
            EXPECT_GE(brightest, 220) << name;
        }
}

TEST_F(PictureSet, ParticlePilesKeepTheirHue) {
    // Hundreds of particles of all three families pile up additively: one
    // channel must stay low across the whole set or the pile turns white,
    // and each family keeps one strong channel of its own.
    double setTotal[3] = {0, 0, 0};
    for (const char* family : {"aa", "ab", "ac"}) {
        double total[3] = {0, 0, 0};
        for (int k = 1; k <= 4; ++k) {
            const Targa& t = picture(family + std::to_string(k));
            for (int y = 0; y < t.height; ++y)
                for (int x = 0; x < t.width; ++x) {
                    const uint32_t c = t.pixel32(x, y);
                    // Byte 0 is blue, 1 green, 2 red.
                    for (int ch = 0; ch < 3; ++ch) total[ch] += (c >> (8 * ch)) & 255;  // blue, green, red
                }
        }
        const double strongest = std::max({total[0], total[1], total[2]});
        const double weakest = std::min({total[0], total[1], total[2]});
        // Within a family, the weakest channel stays under a quarter of the strongest.
        EXPECT_LT(weakest, strongest * 0.25) << family;
        for (int ch = 0; ch < 3; ++ch) setTotal[ch] += total[ch];
    }
    const double strongest = std::max({setTotal[0], setTotal[1], setTotal[2]});
    const double weakest = std::min({setTotal[0], setTotal[1], setTotal[2]});
    // Across the three families together, the weakest channel stays under 15 percent.
    EXPECT_LT(weakest, strongest * 0.15) << "a channel shared by every family saturates in a pile";
}

TEST_F(PictureSet, WholeSetStaysSmall) {
    size_t total = 0;
    for (const auto& [name, bytes] : files) total += bytes.size();
    // All files together must stay under 2 MiB, 2097152 bytes.
    EXPECT_LT(total, 2u * 1024 * 1024);
}

}  // namespace

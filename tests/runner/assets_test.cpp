// Loading and freeing the asset table: slots and forms, the order pictures
// are read in, the brightness steps, and ends of the program part way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "display/frame.h"
#include "draw2d/tables.h"
#include "image/image.h"
#include "platform/program.h"
#include "platform/virtual/virtual_machine.h"
#include "runner/assets.h"
#include "support/targa_fixture.h"
#include "support/virtual_show.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Picture {
    const char* name;
    int slot;
    bool trueColour;  // four bytes per pixel in memory; else one
};

// Every picture in the order loadAssets reads it.
const Picture loadOrder[] = {
    {"palmap", 13, false},   {"pal32b", 14, true},    {"g2", 24, true},      {"p1", 25, false},
    {"p2", 26, false},       {"p3", 27, false},       {"p4", 28, false},     {"p5", 29, false},
    {"o1", 30, false},       {"o2", 31, false},       {"o3", 32, false},     {"o4", 33, false},
    {"o5", 34, false},       {"bb1_32", 20, true},    {"bb1_32f", 21, true}, {"bb1", 16, false},
    {"bue", 17, true},       {"bb2_32", 22, true},    {"bb2_32f", 23, true}, {"bb2", 18, false},
    {"boe", 19, true},       {"z1", 48, true},        {"z2", 49, true},      {"z3", 50, true},
    {"z4", 51, true},        {"z5", 52, true},        {"z6", 53, true},      {"z7", 54, true},
    {"teksto", 47, true},    {"jeksi", 15, true},     {"dopette", 1, true},  {"pipette", 2, false},
    {"krp", 3, true},        {"bobfinal", 4, false},  {"digi", 5, true},     {"kattotex", 11, true},
    {"fett", 12, true},      {"font1", 55, false},    {"aa1", 35, true},     {"aa2", 36, true},
    {"aa3", 37, true},       {"aa4", 38, true},       {"ab1", 39, true},     {"ab2", 40, true},
    {"ab3", 41, true},       {"ab4", 42, true},       {"ac1", 43, true},     {"ac2", 44, true},
    {"ac3", 45, true},       {"ac4", 46, true},
};

std::string dosPath(const Picture& picture) {
    return std::string("gfx\\") + picture.name + ".tga";
}

// The slot's picture's first pixel before loading changes it.
constexpr uint8_t sampleB = 200, sampleG = 101, sampleR = 7, sampleA = 255;

// The least size the show needs of a slot's picture; 3 x 2 where it needs
// none.
struct Size {
    uint16_t width;
    uint16_t height;
};
Size fixtureSize(int slot) {
    switch (slot) {
    case 4:  // the band overlay
    case 5:  // the title
        return {320, 200};
    case 12:  // the tunnel texture
    case 14:  // part four's canvas
        return {256, 256};
    default:
        return {3, 2};
    }
}

// The smallest font the show takes: 39 glyphs two columns wide (a marker of
// index 1 closing each in row 0) over one row of index 2.
Bytes smallestFont() {
    constexpr uint16_t width = 2 * 39 + 1;
    Bytes file = fixture::headerBytes({.colourMapType = 1,
                                       .imageType = 1,
                                       .colourMapLength = 4,
                                       .colourMapBits = 24,
                                       .width = width,
                                       .height = 2,
                                       .depth = 8});
    for (uint8_t e = 0; e < 4; ++e) fixture::append(file, {e, e, e});
    for (int column = 0; column < width; ++column) file.push_back(2);  // row 1, first in the file
    for (int column = 0; column < width; ++column) file.push_back(column > 0 && column % 2 == 0 ? 1 : 0);
    return file;
}

// A small valid file for every picture, of the least size the show needs:
// true colour ones of the sample colour (24-bit files for some, which have 0
// as fourth byte), 8-bit ones with a colour map.
void writeFixtureSet() {
    int n = 0;
    for (const Picture& picture : loadOrder) {
        std::filesystem::path path = std::filesystem::path("gfx") / (std::string(picture.name) + ".tga");
        const Size size = fixtureSize(picture.slot);
        if (picture.slot == 55) {
            fixture::writeFile(path, smallestFont());
        } else if (!picture.trueColour) {
            fixture::writeFile(path, fixture::solidIndexed(size.width, size.height, 2));
        } else if (n++ % 3 == 2 && picture.slot != 24 && picture.slot != 35) {
            Bytes file = fixture::headerBytes({.imageType = 2, .width = size.width, .height = size.height, .depth = 24});
            for (int i = 0; i < size.width * size.height; ++i) fixture::append(file, {sampleB, sampleG, sampleR});
            fixture::writeFile(path, file);
        } else {
            fixture::writeFile(path,
                               fixture::solidTrueColour(size.width, size.height, sampleB, sampleG, sampleR, sampleA));
        }
    }
}

const Image* slotImage(int slot) {
    return static_cast<const Image*>(assets[slot]);
}

Bytes firstPixel(int slot) {
    return Bytes(slotImage(slot)->pixels, slotImage(slot)->pixels + 4);
}

bool isPictureSlot(int slot) {
    for (const Picture& picture : loadOrder) {
        if (picture.slot == slot) return true;
    }
    return false;
}

// The globals as the runner sets them before loading, on a fresh machine.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        installMachine(&machine);
        screenWidth = 320;
        screenHeight = 200;
        screenBytesPerPixel = 4;
        screenBits = 32;
        frame = nullptr;
        for (void*& slot : assets) slot = nullptr;
    }
    void TearDown() override {
        freeAssets();
        buildFadeTable();
        buildBrightFadeTable();
    }

    // Loads, expecting the program to end; answers the status.
    int loadExpectingEnd() {
        try {
            loadAssets();
        } catch (const ProgramEnd& end) {
            return end.status;
        }
        ADD_FAILURE() << "loading did not end the program";
        return -1;
    }

    VirtualMachine machine;
};

TEST_F(AssetsTest, EverySlotHoldsItsPictureInItsForm) {
    fixture::ScratchFolder folder;
    writeFixtureSet();
    loadAssets();

    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(std::all_of(frame, frame + 64000, [](uint32_t pixel) { return pixel == 0; }));
    for (int slot = 0; slot <= 55; ++slot) {
        if (!isPictureSlot(slot)) {
            EXPECT_EQ(assets[slot], nullptr) << slot;
        }
    }
    for (const Picture& picture : loadOrder) {
        SCOPED_TRACE(picture.name);
        const Image* image = slotImage(picture.slot);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->bytesPerPixel, picture.trueColour ? 4 : 1);
        EXPECT_EQ(image->palette != nullptr, !picture.trueColour);
    }
    EXPECT_EQ(slotImage(5)->width, 320);
    EXPECT_EQ(slotImage(5)->height, 200);
    EXPECT_NE(assets[56], nullptr);  // the glyphs
    EXPECT_NE(assets[57], nullptr);  // the scene
    EXPECT_NE(scaleTable, nullptr);
    EXPECT_NE(blendTable, nullptr);
    // The fade tables are filled.
    EXPECT_EQ(fadeTable[255 * 256 + 255], 254);
    EXPECT_EQ(fadeTable[128 * 256 + 200], 100);
    EXPECT_EQ(brightFadeTable[64 * 256 + 77], 77);
    EXPECT_EQ(brightFadeTable[128 * 256 + 200], 255);

    freeAssets();
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(scaleTable, nullptr);
    EXPECT_EQ(blendTable, nullptr);
    for (void* slot : assets) EXPECT_EQ(slot, nullptr);
    freeAssets();  // nothing left to free twice
}

TEST_F(AssetsTest, BrightnessStepsHalveAndQuarterEveryByte) {
    fixture::ScratchFolder folder;
    writeFixtureSet();
    loadAssets();

    const Bytes halved{100, 50, 3, 127};
    const Bytes quartered{50, 25, 1, 63};
    const Bytes untouched{sampleB, sampleG, sampleR, sampleA};
    EXPECT_EQ(firstPixel(24), halved);  // g2
    EXPECT_EQ(firstPixel(35), quartered);  // aa1
    for (const Picture& picture : loadOrder) {
        if (!picture.trueColour) continue;
        SCOPED_TRACE(picture.name);
        const Image* image = slotImage(picture.slot);
        Bytes original = image->depth == 32 ? untouched : Bytes{sampleB, sampleG, sampleR, 0};
        Bytes expected = original;
        int shift = picture.slot == 14 || picture.slot == 24 ? 1 : picture.slot >= 35 && picture.slot <= 46 ? 2 : 0;
        for (uint8_t& byte : expected) byte = static_cast<uint8_t>(byte >> shift);
        std::size_t count = std::size_t(image->width) * std::size_t(image->height);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(Bytes(image->pixels + 4 * i, image->pixels + 4 * i + 4), expected) << "pixel " << i;
        }
    }
    // The 8-bit pictures are left as read.
    EXPECT_EQ(slotImage(25)->pixels[0], 2);
}

// Each picture missing in turn: loading ends with its message and status 1,
// holding exactly the pictures read before it; the fade tables are built
// between the tunnel texture and the font; freeing what was loaded is safe.
TEST_F(AssetsTest, MissingPictureEndsLoadingInTheReadingOrder) {
    fixture::ScratchFolder folder;
    writeFixtureSet();
    std::set<int> before;
    bool tablesExpected = false;
    for (const Picture& missing : loadOrder) {
        SCOPED_TRACE(missing.name);
        std::filesystem::path path = std::filesystem::path("gfx") / (std::string(missing.name) + ".tga");
        Bytes kept;
        {
            std::ifstream in(path, std::ios::binary);
            kept.assign(std::istreambuf_iterator<char>(in), {});
        }
        std::filesystem::remove(path);
        std::memset(fadeTable, 0, sizeof fadeTable);
        std::memset(brightFadeTable, 0, sizeof brightFadeTable);
        VirtualMachine local;
        installMachine(&local);

        EXPECT_EQ(loadExpectingEnd(), 1);
        EXPECT_EQ(local.output(), dosPath(missing) + " not found\npress.\n");
        EXPECT_NE(frame, nullptr);
        std::set<int> filled;
        for (int slot = 0; slot < assetSlotCount; ++slot) {
            if (assets[slot] != nullptr) filled.insert(slot);
        }
        // Besides the pictures: the glyphs follow the font, the tables come
        // after the characters, letters and credits; the scene is last of all.
        std::set<int> expected = before;
        if (before.count(55)) expected.insert(56);
        EXPECT_EQ(filled, expected);
        EXPECT_EQ(scaleTable != nullptr, before.count(15) > 0);
        EXPECT_EQ(blendTable != nullptr, before.count(15) > 0);
        if (missing.slot == 55) tablesExpected = true;
        EXPECT_EQ(fadeTable[255 * 256 + 255], tablesExpected ? 254 : 0);
        EXPECT_EQ(brightFadeTable[64 * 256 + 64], tablesExpected ? 64 : 0);
        // The halving follows the first pictures, the division by 4 all twelve
        // particles.
        if (filled.count(14)) {
            EXPECT_EQ(firstPixel(14)[0], filled.count(34) ? 100 : sampleB);
        }
        if (filled.count(35)) {
            EXPECT_EQ(firstPixel(35)[0], sampleB);
        }

        freeAssets();
        EXPECT_EQ(frame, nullptr);
        for (void* slot : assets) EXPECT_EQ(slot, nullptr);
        fixture::writeFile(path, kept);
        before.insert(missing.slot);
    }
}

TEST_F(AssetsTest, OnlyTheFirstOfTwoMissingPicturesIsReported) {
    fixture::ScratchFolder folder;
    writeFixtureSet();
    std::filesystem::remove("gfx/bue.tga");
    std::filesystem::remove("gfx/krp.tga");
    EXPECT_EQ(loadExpectingEnd(), 1);
    EXPECT_EQ(machine.output(), "gfx\\bue.tga not found\npress.\n");
}

TEST_F(AssetsTest, PictureOfATypeNotReadEndsLoadingWith352) {
    fixture::ScratchFolder folder;
    writeFixtureSet();
    Bytes file = fixture::headerBytes({.imageType = 5, .width = 3, .height = 2, .depth = 32});
    fixture::append(file, Bytes(24, 1));
    fixture::writeFile("gfx/z3.tga", file);
    EXPECT_EQ(loadExpectingEnd(), 352);
    EXPECT_EQ(machine.output(), "");
    EXPECT_NE(assets[49], nullptr);
    EXPECT_EQ(assets[50], nullptr);
}

// A picture too small or of the wrong form for what its slot's users rely
// on ends loading right after it is read, with one line naming it, its size
// and what the show needs, and status 1; what was read before is freed. (So
// the halving and the quartering only ever see true colour.)
TEST_F(AssetsTest, PictureTooSmallForItsUsersIsRefused) {
    const Bytes empty;
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    const Case cases[] = {
        {"pal32b", empty, "gfx\\pal32b.tga is 0 x 0; the show needs at least 256 x 256 true colour"},
        {"pal32b", fixture::solidTrueColour(256, 255, 1, 2, 3, 4),
         "gfx\\pal32b.tga is 256 x 255 true colour; the show needs at least 256 x 256 true colour"},
        {"fett", fixture::solidTrueColour(255, 256, 1, 2, 3, 4),
         "gfx\\fett.tga is 255 x 256 true colour; the show needs at least 256 x 256 true colour"},
        {"fett", fixture::solidIndexed(256, 256, 1),
         "gfx\\fett.tga is 256 x 256 8-bit with a colour map; the show needs at least 256 x 256 true colour"},
        {"digi", fixture::solidTrueColour(320, 199, 1, 2, 3, 4),
         "gfx\\digi.tga is 320 x 199 true colour; the show needs at least 320 x 200 true colour"},
        {"bobfinal", fixture::solidIndexed(319, 200, 1),
         "gfx\\bobfinal.tga is 319 x 200 8-bit with a colour map; the show needs at least 320 x 200 8-bit with a "
         "colour map"},
        {"bobfinal", fixture::headerBytes({.imageType = 3, .width = 320, .height = 200, .depth = 8}),
         "gfx\\bobfinal.tga is 320 x 200 8-bit; the show needs at least 320 x 200 8-bit with a colour map"},
        {"g2", fixture::solidIndexed(3, 3, 201), "gfx\\g2.tga is 3 x 3 8-bit with a colour map; the show needs true colour"},
        {"ac4", fixture::solidIndexed(1, 1, 203),
         "gfx\\ac4.tga is 1 x 1 8-bit with a colour map; the show needs true colour"},
        {"bb1", fixture::solidTrueColour(2, 2, 1, 2, 3, 4),
         "gfx\\bb1.tga is 2 x 2 true colour; the show needs 8-bit with a colour map"},
        {"p1", fixture::headerBytes({.imageType = 3, .width = 4, .height = 4, .depth = 8}),
         "gfx\\p1.tga is 4 x 4 8-bit; the show needs 8-bit with a colour map"},
        {"o3", fixture::solidTrueColour(2, 2, 1, 2, 3, 4), "gfx\\o3.tga is 2 x 2 true colour; the show needs 8-bit"},
        {"z2", fixture::headerBytes({.imageType = 2, .width = 5, .height = 5, .depth = 16}),
         "gfx\\z2.tga is 5 x 5 16-bit; the show needs true colour"},
        {"font1", empty,
         "gfx\\font1.tga is 0 x 0 with 0 glyphs; the show needs 8-bit with a colour map, at least 2 rows high with 39 "
         "glyphs"},
        {"font1", fixture::solidIndexed(200, 12, 0),
         "gfx\\font1.tga is 200 x 12 8-bit with a colour map with 0 glyphs; the show needs 8-bit with a colour map, "
         "at least 2 rows high with 39 glyphs"},
        {"font1", fixture::solidIndexed(200, 1, 1),
         "gfx\\font1.tga is 200 x 1 8-bit with a colour map with 60 glyphs; the show needs 8-bit with a colour map, "
         "at least 2 rows high with 39 glyphs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fixture::ScratchFolder folder;
        writeFixtureSet();
        fixture::writeFile(std::string("gfx/") + c.name + ".tga", c.file);
        VirtualMachine local;
        installMachine(&local);
        EXPECT_EQ(loadExpectingEnd(), 1);
        EXPECT_EQ(local.output(), std::string(c.message) + "\n");
        freeAssets();
        EXPECT_EQ(frame, nullptr);
        for (void* slot : assets) EXPECT_EQ(slot, nullptr);
    }
}

// Where the show relies on nothing, any form and size is taken: the pictures
// no part draws, and sprites, which are drawn within their own size.
TEST_F(AssetsTest, PicturesNoPartReliesOnTakeAnyForm) {
    fixture::ScratchFolder folder;
    writeFixtureSet();
    fixture::writeFile("gfx/jeksi.tga", {});
    fixture::writeFile("gfx/palmap.tga", fixture::solidTrueColour(1, 1, 1, 2, 3, 4));
    fixture::writeFile("gfx/krp.tga", fixture::solidTrueColour(1, 1, 1, 2, 3, 4));
    fixture::writeFile("gfx/aa1.tga", fixture::solidTrueColour(400, 1, 1, 2, 3, 4));
    loadAssets();
    EXPECT_EQ(slotImage(15)->width, 0);
    EXPECT_EQ(slotImage(13)->bytesPerPixel, 4);
    EXPECT_EQ(slotImage(3)->width, 1);
    EXPECT_EQ(slotImage(35)->width, 400);
    EXPECT_EQ(machine.output(), "");
}

// A FIFO in a picture's place is not found (opening it would wait for a
// writer forever).
TEST_F(AssetsTest, FifoInAPicturesPlaceIsNotFound) {
    fixture::ScratchFolder folder;
    writeFixtureSet();
    std::filesystem::remove("gfx/bue.tga");
    ASSERT_EQ(::mkfifo("gfx/bue.tga", 0600), 0);
    EXPECT_EQ(loadExpectingEnd(), 1);
    EXPECT_EQ(machine.output(), "gfx\\bue.tga not found\npress.\n");
}

// The pictures the build generates, where they exist already.
TEST_F(AssetsTest, GeneratedSetLoadsInItsForms) {
    if (!std::filesystem::exists(std::filesystem::path(SHOW_DIR) / "gfx" / "digi.tga")) {
        GTEST_SKIP() << "the generated pictures are not in " << SHOW_DIR;
    }
    fixture::WorkingDirectory folder(SHOW_DIR);
    try {
        loadAssets();
    } catch (const ProgramEnd& end) {
        FAIL() << "loading ended with status " << end.status << ": " << machine.output();
    }
    for (const Picture& picture : loadOrder) {
        SCOPED_TRACE(picture.name);
        const Image* image = slotImage(picture.slot);
        ASSERT_NE(image, nullptr);
        bool notDrawn = picture.slot == 1 || picture.slot == 2 || picture.slot == 11 || picture.slot == 13 ||
                        picture.slot == 15;
        if (!notDrawn) {
            EXPECT_EQ(image->bytesPerPixel, picture.trueColour ? 4 : 1);
        }
        EXPECT_GT(image->width, 0);
        EXPECT_GT(image->height, 0);
    }
    EXPECT_EQ(slotImage(5)->width, 320);
    EXPECT_EQ(slotImage(5)->height, 200);
    EXPECT_EQ(slotImage(4)->width, 320);
    EXPECT_EQ(slotImage(4)->height, 200);
    EXPECT_NE(slotImage(55)->palette, nullptr);
}

// The whole program, with the module the build generates beside a fixture
// set that lacks pictures: the first missing one in the reading order ends
// the show after the music was loaded.
TEST(AssetsShow, MissingPictureEndsTheShowAfterLoadingMusic) {
    std::filesystem::path module = std::filesystem::path(SHOW_DIR) / "zumtrack.xm";
    if (!std::filesystem::exists(module)) GTEST_SKIP() << "no module in " << SHOW_DIR;
    struct Case {
        std::vector<const char*> missing;
        const char* reported;
    };
    const Case cases[] = {
        {{"jeksi"}, "gfx\\jeksi.tga"},
        {{"krp", "bue"}, "gfx\\bue.tga"},
        {{"ac4"}, "gfx\\ac4.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        fixture::ScratchFolder folder;
        std::filesystem::copy_file(module, "zumtrack.xm");
        writeFixtureSet();
        for (const char* name : c.missing) std::filesystem::remove(std::string("gfx/") + name + ".tga");
        ShowRun run = runShowVirtually({});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, std::string("Loading music\n") + c.reported + " not found\npress.\n");
        EXPECT_EQ(frame, nullptr);
        for (void* slot : assets) EXPECT_EQ(slot, nullptr);
    }
}

}  // namespace

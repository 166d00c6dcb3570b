// Loading and freeing the asset table: slots and forms, the order pictures
// are read in, the brightness steps, and ends of the program part way.
#include <gtest/gtest.h>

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

// A small valid file for every picture: true colour ones of 3 x 2 pixels of
// the sample colour (24-bit files for some, which have 0 as fourth byte),
// 8-bit ones with a colour map; the title is 320 x 200.
void writeFixtureSet() {
    int n = 0;
    for (const Picture& picture : loadOrder) {
        std::filesystem::path path = std::filesystem::path("gfx") / (std::string(picture.name) + ".tga");
        if (!picture.trueColour) {
            fixture::writeFile(path, fixture::solidIndexed(4, 3, 2));
        } else if (n++ % 3 == 2 && picture.slot != 24 && picture.slot != 35) {
            Bytes file = fixture::headerBytes({.imageType = 2, .width = 3, .height = 2, .depth = 24});
            for (int i = 0; i < 6; ++i) fixture::append(file, {sampleB, sampleG, sampleR});
            fixture::writeFile(path, file);
        } else {
            uint16_t width = picture.slot == 5 ? 320 : 3, height = picture.slot == 5 ? 200 : 2;
            fixture::writeFile(path, fixture::solidTrueColour(width, height, sampleB, sampleG, sampleR, sampleA));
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

// The halving and the quartering expect true colour; an 8-bit picture in
// their slots has its one byte per pixel shifted and nothing past its buffer
// touched.
TEST_F(AssetsTest, BrightnessStepsStayInsidePicturesOfAnotherForm) {
    fixture::ScratchFolder folder;
    writeFixtureSet();
    fixture::writeFile("gfx/g2.tga", fixture::solidIndexed(3, 3, 201));
    fixture::writeFile("gfx/ac4.tga", fixture::solidIndexed(1, 1, 203));
    loadAssets();
    EXPECT_EQ(Bytes(slotImage(24)->pixels, slotImage(24)->pixels + 9), Bytes(9, 100));
    EXPECT_EQ(slotImage(46)->pixels[0], 50);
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

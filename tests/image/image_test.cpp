// Image read from picture files by DOS path, and the ways reading one ends
// the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/vbe.h"
#include "image/image.h"
#include "platform/program.h"
#include "platform/video.h"
#include "platform/virtual/virtual_machine.h"
#include "support/targa_fixture.h"

namespace {

using fixture::append;
using fixture::headerBytes;
using Bytes = std::vector<uint8_t>;

// Copies width × height × bytesPerPixel bytes, multiplying in std::size_t so a large picture's
// byte count cannot overflow int arithmetic.
Bytes pixelsOf(const Image& image) {
    return Bytes(image.pixels, image.pixels + std::size_t(image.width) * std::size_t(image.height) *
                                                  std::size_t(image.bytesPerPixel));
}

// The file is written with a forward slash and opened by its DOS backslash path. File rows run
// bottom-up, so the stored second row (7..12) comes first, and every 24-bit pixel gains a zero
// fourth byte.
TEST(Image, ReadsByDosPathUprightAndWidened) {
    fixture::ScratchFolder folder;
    Bytes file = headerBytes({.imageType = 2, .width = 2, .height = 2, .depth = 24});
    append(file, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    fixture::writeFile("gfx/digi.tga", file);

    Image image("gfx\\digi.tga");
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.depth, 24);
    EXPECT_EQ(image.bytesPerPixel, 4);
    EXPECT_EQ(image.palette, nullptr);
    EXPECT_EQ(pixelsOf(image), (Bytes{7, 8, 9, 0, 10, 11, 12, 0, 1, 2, 3, 0, 4, 5, 6, 0}));
}

// The five identification bytes come from headerBytes and must be skipped. Each 16-bit entry
// becomes a blue, green, red triple with its 5-bit fields scaled by 8. Packet 0x81 is a run of two
// 1s and 0x00 one literal 0, giving indices 1, 1, 0, kept unexpanded.
TEST(Image, EightBitPictureKeepsIndicesAndItsColourMap) {
    fixture::ScratchFolder folder;
    Bytes file = headerBytes({.idLength = 5, .colourMapType = 1, .imageType = 9, .colourMapLength = 2,
                              .colourMapBits = 16, .width = 3, .height = 1, .depth = 8});
    append(file, {0x00, 0x7C, 0xFF, 0xFF});  // red 248; white with bit 15
    append(file, {0x81, 1, 0x00, 0});
    fixture::writeFile("gfx/font1.tga", file);

    Image image("gfx\\font1.tga");
    EXPECT_EQ(image.bytesPerPixel, 1);
    EXPECT_EQ(pixelsOf(image), (Bytes{1, 1, 0}));
    ASSERT_NE(image.palette, nullptr);
    EXPECT_EQ(Bytes(image.palette, image.palette + 6), (Bytes{0, 0, 248, 248, 248, 248}));
}

// The cases cover a 32-bit picture, an 8-bit one with a one-entry map, and an 8-bit one given
// fewer pixel bytes than 2 × 1 needs.
TEST(Image, MadeInMemoryOwnsCopiesAndPadsItsColourMap) {
    struct Case {
        const char* name;
        int32_t depth;
        Bytes pixels;
        Bytes palette;
        int32_t bytesPerPixel;
        Bytes expectedPixels;  // short input is filled with zeros
    };
    const Case cases[] = {
        {"true colour", 32, {1, 2, 3, 4, 5, 6, 7, 8}, {}, 4, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"8-bit with colour map", 8, {9, 255}, {10, 20, 30}, 1, {9, 255}},
        {"short pixels", 8, {7}, {}, 1, {7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes pixels = c.pixels;
        const Image image(2, 1, c.depth, pixels, c.palette);
        pixels.assign(pixels.size(), 0xEE);  // the image keeps its own copy
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 1);
        EXPECT_EQ(image.depth, c.depth);
        EXPECT_EQ(image.bytesPerPixel, c.bytesPerPixel);
        EXPECT_EQ(pixelsOf(image), c.expectedPixels);
        // An empty palette argument gives a null palette, even at depth 8.
        if (c.palette.empty()) {
            EXPECT_EQ(image.palette, nullptr);
        } else {
            // Entry 255 exists (index 255 is in the picture) and is black.
            ASSERT_NE(image.palette, nullptr);
            EXPECT_EQ(Bytes(image.palette, image.palette + 3), c.palette);
            // Offset 765 is 255 × 3, the last entry of a 768-byte palette, so the one-entry map
            // was padded to 256 entries.
            EXPECT_EQ(Bytes(image.palette + 765, image.palette + 768), (Bytes{0, 0, 0}));
        }
    }
}

// Constructs an Image on a virtual machine in graphics mode and reports how
// the program ended: its status and the console text.
struct Ending {
    // Stays -1 when no ProgramEnd was caught, so the status checks report that case.
    int status = -1;
    std::string output;
    DisplayMode mode = DisplayMode::trueColour;
};

// A fresh virtual machine is installed and put in 320 × 200 32-bit linear mode first, so the mode
// read afterwards shows whether ending the program returned to text mode. Console output and mode
// are read after the catch, once the image is gone.
Ending endingOf(const char* path) {
    VirtualMachine machine;
    installMachine(&machine);
    openLinearMode(320, 200, 32);
    Ending ending;
    try {
        Image image(path);
        ADD_FAILURE() << path << " was read";
    } catch (const ProgramEnd& end) {
        ending.status = end.status;
    }
    ending.output = machine.output();
    ending.mode = displayMemory().mode;
    return ending;
}

// A folder with the file's name, a missing file in an existing folder and a missing folder all
// count as not found.
TEST(Image, MissingFileEndsWithItsPathAndStatusOne) {
    fixture::ScratchFolder folder;
    fixture::writeFile("gfx/other.tga", fixture::solidTrueColour(1, 1, 1, 2, 3, 4));
    std::filesystem::create_directories("gfx/palmap.tga");  // a folder is not a file
    for (const char* path : {"gfx\\palmap.tga", "gfx\\nothere.tga", "nofolder\\other.tga"}) {
        SCOPED_TRACE(path);
        Ending ending = endingOf(path);
        EXPECT_EQ(ending.status, 1);
        EXPECT_EQ(ending.output, std::string(path) + " not found\npress.\n");
        EXPECT_EQ(ending.mode, DisplayMode::text);
    }
}

TEST(Image, ImageTypeNotReadEndsWith352AndNoMessage) {
    fixture::ScratchFolder folder;
    for (uint8_t type : {uint8_t(4), uint8_t(5), uint8_t(8), uint8_t(12), uint8_t(255)}) {
        SCOPED_TRACE(int(type));
        Bytes file = headerBytes({.colourMapType = 1, .imageType = type, .colourMapLength = 16,
                                  .colourMapBits = 24, .width = 8, .height = 8, .depth = 8});
        // Sixteen 24-bit map entries take 48 bytes and the 8 × 8 one-byte pixels 64, so each file
        // is complete and only its type is refused.
        append(file, Bytes(48 + 64, 3));
        fixture::writeFile("gfx/odd.tga", file);
        Ending ending = endingOf("gfx\\odd.tga");
        EXPECT_EQ(ending.status, 352);
        EXPECT_EQ(ending.output, "");
    }
}

TEST(Image, AbsurdSizeEndsWithAMessageAndStatusOne) {
    fixture::ScratchFolder folder;
    // Only the header is written, so the size is refused from the header alone; unlike the
    // not-found case, no press line follows the message.
    fixture::writeFile("gfx/huge.tga", headerBytes({.imageType = 10, .width = 65535, .height = 65535, .depth = 32}));
    Ending ending = endingOf("gfx\\huge.tga");
    EXPECT_EQ(ending.status, 1);
    EXPECT_EQ(ending.output, "gfx\\huge.tga is too large\n");
    EXPECT_EQ(ending.mode, DisplayMode::text);
}

TEST(Image, CapitalisedFileIsFound) {
    fixture::ScratchFolder folder;
    // The file is created in capitals and opened in lower case, so the lookup matches names
    // regardless of case.
    fixture::writeFile("GFX/DIGI.TGA", fixture::solidTrueColour(3, 2, 9, 8, 7, 6));
    Image image("gfx\\digi.tga");
    EXPECT_EQ(image.width, 3);
    Bytes expected;
    for (int i = 0; i < 6; ++i) append(expected, {9, 8, 7, 6});
    EXPECT_EQ(pixelsOf(image), expected);
}

}  // namespace

// The text art of the picture: where it goes on the terminal, which colours
// the terminal is taken to have, how bright its regions come out for a known
// VGA memory and palette, and that updates send only what changed.
#include "platform/real/terminal_art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "platform/video.h"

#include "platform/real/screen_model.h"

namespace {

// Display memory in the grey mode as the show sets it: the default VGA
// palette with entries 0 to 191 made greys j / 3.
std::unique_ptr<DisplayMemory> greyModeMemory() {
    auto memory = std::make_unique<DisplayMemory>();
    memory->mode = DisplayMode::vga;
    std::memcpy(memory->palette, defaultVgaPalette(), sizeof memory->palette);
    for (int j = 0; j < 192; ++j) {
        for (int c = 0; c < 3; ++c) memory->palette[j][c] = static_cast<uint8_t>(j / 3);
    }
    std::memset(memory->vga, 0, sizeof memory->vga);
    return memory;
}

void fillRectangle(DisplayMemory& memory, int left, int top, int width, int height, uint8_t index) {
    for (int y = top; y < top + height; ++y) std::memset(memory.vga + y * displayWidth + left, index, width);
}

std::vector<uint32_t> pictureOf(const DisplayMemory& memory) {
    std::vector<uint32_t> picture(static_cast<std::size_t>(displayWidth) * displayHeight);
    displayPictureOf(memory, picture.data());
    return picture;
}

// The terminal after drawing the cells on a cleared screen.
screen::Model drawnScreen(const std::vector<ArtCell>& cells, const ArtLayout& layout, TerminalColours colours) {
    screen::Model model(layout.columns, layout.rows);
    model.feed(artUpdate({}, cells, layout, colours));
    return model;
}

// A block of cells of the terminal covering the given part of the picture
// (in picture pixels), shrunk by one cell on each side so that no cell mixes
// in a neighbouring region.
struct CellBlock {
    int left, top, width, height;
};
CellBlock cellsOver(const ArtLayout& layout, int left, int top, int width, int height) {
    int cellLeft = layout.left + (left * layout.width + displayWidth - 1) / displayWidth + 1;
    int cellRight = layout.left + (left + width) * layout.width / displayWidth - 1;
    int cellTop = layout.top + (top * layout.height + displayHeight - 1) / displayHeight + 1;
    int cellBottom = layout.top + (top + height) * layout.height / displayHeight - 1;
    return {cellLeft, cellTop, cellRight - cellLeft, cellBottom - cellTop};
}

double meanOver(const screen::Model& model, const CellBlock& block) {
    return model.meanBrightness(block.left, block.top, block.width, block.height);
}

TEST(TerminalArt, PictureIsFourToThreeCentredWithTwoPixelsACell) {
    struct Case {
        int columns, rows;
        int left, top, width, height;
    };
    const Case cases[] = {
        {80, 24, 8, 0, 64, 24},     // 64 x 48 half cells: 4:3, as tall as the terminal
        {80, 25, 6, 0, 67, 25},     // 66.7 columns rounded
        {100, 30, 10, 0, 80, 30},
        {80, 40, 0, 5, 80, 30},     // narrow: as wide as the terminal, bands above and below
        {200, 50, 33, 0, 133, 50},
        {8, 3, 0, 0, 8, 3},
        {0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ArtLayout layout = artLayoutOf(c.columns, c.rows);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.rows, c.rows);
        EXPECT_EQ(layout.left, c.left) << c.columns << " x " << c.rows;
        EXPECT_EQ(layout.top, c.top) << c.columns << " x " << c.rows;
        EXPECT_EQ(layout.width, c.width) << c.columns << " x " << c.rows;
        EXPECT_EQ(layout.height, c.height) << c.columns << " x " << c.rows;
        if (c.width > 0) {
            // Half cells are about square: width against twice the height is 4:3.
            EXPECT_NEAR(static_cast<double>(layout.width) / (2.0 * layout.height), 4.0 / 3.0, 0.07);
        }
    }
}

TEST(TerminalArt, ColoursComeFromTheTerminalsEnvironment) {
    struct Case {
        const char* term;
        const char* colorTerm;
        const char* noColor;
        TerminalColours colours;
    };
    const Case cases[] = {
        {"xterm-256color", "truecolor", nullptr, TerminalColours::trueColour},
        {"tmux-256color", "24bit", nullptr, TerminalColours::trueColour},
        {"xterm-256color", nullptr, nullptr, TerminalColours::palette256},
        {"linux", nullptr, nullptr, TerminalColours::palette256},
        {nullptr, nullptr, nullptr, TerminalColours::palette256},
        {"xterm", "truecolor", "1", TerminalColours::mono},
        {"xterm", "truecolor", "", TerminalColours::trueColour},  // NO_COLOR counts only when not empty
        {"vt100", nullptr, nullptr, TerminalColours::mono},
        {"vt220", "truecolor", nullptr, TerminalColours::mono},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terminalColoursOf(c.term, c.colorTerm, c.noColor), c.colours)
            << (c.term ? c.term : "-") << " " << (c.colorTerm ? c.colorTerm : "-") << " " << (c.noColor ? c.noColor : "-");
    }
}

TEST(TerminalArt, RegionsOfAKnownVgaMemoryHaveTheirBrightness) {
    // Left half black (index 0), right half white (189: grey 63) above and
    // mid grey (96: grey 32) below, and in the left half a small block of
    // grey 21 (63).
    auto memory = greyModeMemory();
    fillRectangle(*memory, 160, 0, 160, 100, 189);
    fillRectangle(*memory, 160, 100, 160, 100, 96);
    fillRectangle(*memory, 40, 60, 80, 80, 63);
    std::vector<uint32_t> picture = pictureOf(*memory);
    const double white = 255.0;
    const double midGrey = (32 << 2) | (32 >> 4);  // 130
    const double darkGrey = (21 << 2) | (21 >> 4);  // 85

    struct Case {
        TerminalColours colours;
        int columns, rows;
        double tolerance;
    };
    const Case cases[] = {
        {TerminalColours::trueColour, 80, 24, 0.5},
        {TerminalColours::palette256, 80, 24, 6.0},
        {TerminalColours::palette256, 133, 41, 6.0},
        {TerminalColours::mono, 100, 30, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.colours));
        ArtLayout layout = artLayoutOf(c.columns, c.rows);
        screen::Model model = drawnScreen(artCellsOf(picture.data(), layout, c.colours), layout, c.colours);
        EXPECT_NEAR(meanOver(model, cellsOver(layout, 0, 0, 160, 50)), 0.0, c.tolerance);
        EXPECT_NEAR(meanOver(model, cellsOver(layout, 160, 0, 160, 100)), white, c.tolerance);
        EXPECT_NEAR(meanOver(model, cellsOver(layout, 160, 100, 160, 100)), midGrey, c.tolerance);
        EXPECT_NEAR(meanOver(model, cellsOver(layout, 40, 60, 80, 80)), darkGrey, c.tolerance);
        // Outside the picture the terminal is black.
        if (layout.left > 0) {
            EXPECT_EQ(model.meanBrightness(0, 0, layout.left, layout.rows), 0.0);
        }
    }
}

TEST(TerminalArt, EverySixtyFourthGreyReadsAsThatGreyIn256Colours) {
    // A flat picture of each grey level: the dithered cells use only the
    // palette's greys and average to the level.
    auto memory = greyModeMemory();
    ArtLayout layout = artLayoutOf(80, 24);
    std::set<int> greyIndices = {16, 59, 102, 145, 188, 231};
    for (int index = 232; index < 256; ++index) greyIndices.insert(index);
    for (int level = 0; level < 64; ++level) {
        std::memset(memory->vga, level * 3, sizeof memory->vga);
        std::vector<uint32_t> picture = pictureOf(*memory);
        std::vector<ArtCell> cells = artCellsOf(picture.data(), layout, TerminalColours::palette256);
        for (const ArtCell& cell : cells) {
            ASSERT_TRUE(greyIndices.count(static_cast<int>(cell.background)) == 1) << "level " << level;
            if (cell.glyph != U' ') {
                ASSERT_TRUE(greyIndices.count(static_cast<int>(cell.foreground)) == 1);
            }
        }
        screen::Model model = drawnScreen(cells, layout, TerminalColours::palette256);
        double expected = (level << 2) | (level >> 4);
        EXPECT_NEAR(model.meanBrightness(layout.left, layout.top, layout.width, layout.height), expected, 2.5)
            << "level " << level;
    }
}

TEST(TerminalArt, UpdatesSendOnlyTheCellsThatChanged) {
    auto memory = greyModeMemory();
    for (int i = 0; i < vgaMemoryBytes; ++i) memory->vga[i] = static_cast<uint8_t>((i % displayWidth) * 191 / 319);
    std::vector<uint32_t> first = pictureOf(*memory);
    fillRectangle(*memory, 200, 120, 40, 40, 189);
    std::vector<uint32_t> second = pictureOf(*memory);

    for (TerminalColours colours : {TerminalColours::trueColour, TerminalColours::palette256, TerminalColours::mono}) {
        SCOPED_TRACE(static_cast<int>(colours));
        ArtLayout layout = artLayoutOf(90, 28);
        std::vector<ArtCell> firstCells = artCellsOf(first.data(), layout, colours);
        std::vector<ArtCell> secondCells = artCellsOf(second.data(), layout, colours);
        std::string whole = artUpdate({}, firstCells, layout, colours);
        std::string change = artUpdate(firstCells, secondCells, layout, colours);
        EXPECT_TRUE(artUpdate(secondCells, secondCells, layout, colours).empty());
        // An eighth of the picture changed: far fewer bytes than all of it.
        EXPECT_LT(change.size() * 4, whole.size());
        EXPECT_GT(change.size(), 0u);

        // The first picture with the change on top shows the same as the
        // second picture drawn whole.
        screen::Model updated(layout.columns, layout.rows);
        updated.feed(whole);
        updated.feed(change);
        screen::Model direct = drawnScreen(secondCells, layout, colours);
        for (int row = 0; row < layout.rows; ++row) {
            for (int column = 0; column < layout.columns; ++column) {
                ASSERT_EQ(updated.pixel(column, row, false), direct.pixel(column, row, false)) << column << "," << row;
                ASSERT_EQ(updated.pixel(column, row, true), direct.pixel(column, row, true)) << column << "," << row;
            }
        }
        // The white block now shows.
        EXPECT_NEAR(meanOver(updated, cellsOver(layout, 200, 120, 40, 40)), 255.0, colours == TerminalColours::mono ? 1 : 0.5);
    }
}

TEST(TerminalArt, HalfBlocksCarryTwoPixelsAndSpacesOne) {
    // Alternate rows of the picture black and white at 80 x 25 (50 pixel
    // rows for 200): each cell's upper pixel covers four white rows, its
    // lower pixel four black ones.
    auto memory = greyModeMemory();
    for (int y = 0; y < displayHeight; ++y) {
        if ((y / 4) % 2 == 0) fillRectangle(*memory, 0, y, displayWidth, 1, 189);
    }
    std::vector<uint32_t> picture = pictureOf(*memory);
    ArtLayout layout = artLayoutOf(107, 25);  // 67 columns wide: 320 / 67 is not whole
    ASSERT_EQ(layout.height, 25);
    std::vector<ArtCell> cells = artCellsOf(picture.data(), layout, TerminalColours::trueColour);
    for (int row = 0; row < layout.rows; ++row) {
        const ArtCell& cell = cells[static_cast<std::size_t>(row) * layout.columns + layout.left + 10];
        EXPECT_EQ(cell.glyph, upperHalfBlock);
        EXPECT_EQ(cell.foreground, 0xFFFFFFu);
        EXPECT_EQ(cell.background, 0x000000u);
    }
    // A cell outside the picture is a black space.
    EXPECT_EQ(cells[0], (ArtCell{U' ', 0, 0}));
}

TEST(TerminalArt, FineDetailIsAveragedNotSampled) {
    // A one-pixel checkerboard of black and white: every pixel of the art is
    // the mean of what it covers, a grey of half brightness, not a sample
    // that happens to be black or white.
    auto memory = greyModeMemory();
    for (int i = 0; i < vgaMemoryBytes; ++i) memory->vga[i] = ((i % displayWidth + i / displayWidth) % 2) ? 189 : 0;
    std::vector<uint32_t> picture = pictureOf(*memory);
    ArtLayout layout = artLayoutOf(80, 24);
    screen::Model model = drawnScreen(artCellsOf(picture.data(), layout, TerminalColours::trueColour), layout,
                                      TerminalColours::trueColour);
    for (int row = 0; row < layout.height; ++row) {
        for (int column = layout.left; column < layout.left + layout.width; ++column) {
            ASSERT_NEAR(model.pixel(column, row, false), 127.5, 16.0) << column << "," << row;
            ASSERT_NEAR(model.pixel(column, row, true), 127.5, 16.0) << column << "," << row;
        }
    }
}

}  // namespace

// Cutting the font picture into glyphs and drawing text: glyph order, the
// shared column, the 5-pixel gap, intensity and transparency.
#include "draw2d/font.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/frame.h"
#include "support/image_fixture.h"

namespace {

constexpr int fontHeight = 5;  // row 0 of markers, glyphs of 4 rows
constexpr int glyphs = 39;

int glyphWidth(int g) {
    return 3 + g % 3;
}

// Index of a body pixel of the font picture; 0 is transparent black.
int bodyIndex(int column, int row) {
    return (column + 7 * row) % 13;
}

// The font picture: 39 glyphs of widths 3, 4, 5, ... closed by index-1
// markers in row 0, then two columns after the last marker.
Image makeFont() {
    int width = 1;
    for (int g = 0; g < glyphs; ++g) width += glyphWidth(g);
    width += 2;
    std::vector<uint8_t> indices(static_cast<size_t>(width) * fontHeight, 0);
    int marker = 0;
    for (int g = 0; g < glyphs; ++g) {
        marker += glyphWidth(g);
        indices[marker] = 1;
    }
    indices[2] = 5;  // row 0 holds only markers: other indices are not markers
    for (int row = 1; row < fontHeight; ++row) {
        for (int column = 0; column < width; ++column) {
            indices[row * width + column] = static_cast<uint8_t>(bodyIndex(column, row));
        }
    }
    std::vector<uint8_t> palette(256 * 3, 0);
    for (int i = 1; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>(20 * i);        // blue
        palette[3 * i + 1] = static_cast<uint8_t>(255 - i);   // green
        palette[3 * i + 2] = static_cast<uint8_t>(i);         // red
    }
    palette[3 * 7 + 1] = 255;
    return palettisedImage(width, fontHeight, indices, palette);
}

uint32_t paletteOf(int index) {
    if (index == 0) return 0;
    int green = index == 7 ? 255 : 255 - index;
    return static_cast<uint32_t>(index) << 16 | static_cast<uint32_t>(green) << 8 |
           static_cast<uint32_t>((20 * index) & 255);
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        screenWidth = 320;
        screenHeight = 200;
        for (Glyph& g : glyphArray) g = Glyph{nullptr, 0, 0};
        cutFont(font, glyphArray);
        canvas.assign(64000, 0x00ABCDEFu);
    }
    void TearDown() override {
        for (Glyph& g : glyphArray) delete[] g.pixels;
    }

    ScopedDrawTables tables;
    Image font = makeFont();
    Glyph glyphArray[fontGlyphCount];
    std::vector<uint32_t> canvas;
};

TEST(GlyphIndex, TableOfCharacters) {
    struct Case {
        char character;
        int glyph;
    };
    const Case cases[] = {{'a', 0},  {'z', 25}, {'A', 0},  {'Z', 25}, {'m', 12}, {'M', 12}, {'.', 26},
                          {',', 27}, {'!', 28}, {'0', 29}, {'1', 30}, {'9', 38}, {' ', -1}, {'?', -1},
                          {'-', -1}, {'@', -1}, {'[', -1}, {'`', -1}, {'{', -1}, {'/', -1}, {':', -1}};
    for (const Case& c : cases) EXPECT_EQ(glyphIndex(c.character), c.glyph) << c.character;
}

TEST_F(FontTest, CutsOneGlyphPerMarkerWithTheSharedColumn) {
    int start = 0;
    for (int g = 0; g < glyphs; ++g) {
        const Glyph& glyph = glyphArray[g];
        ASSERT_EQ(glyph.width, glyphWidth(g)) << g;
        ASSERT_EQ(glyph.height, fontHeight - 1);
        for (int row = 0; row < glyph.height; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                ASSERT_EQ(glyph.pixels[row * glyph.width + column], paletteOf(bodyIndex(start + column, row + 1)))
                    << g << ":" << row << "," << column;
            }
        }
        start += glyph.width;
    }
    // The columns after the last marker make no glyph.
    EXPECT_EQ(glyphArray[glyphs].pixels, nullptr);
    EXPECT_EQ(glyphArray[glyphs].width, 0);
}

TEST_F(FontTest, EmptyTextDrawsNothing) {
    drawText(canvas.data(), "", 10, 10, glyphArray, 255);
    for (uint32_t p : canvas) ASSERT_EQ(p, 0x00ABCDEFu);
}

// Checks that glyph g stands with its top-left at (x, y), scaled by k.
void expectGlyph(const std::vector<uint32_t>& canvas, const Glyph& glyph, int x, int y, int k) {
    for (int row = 0; row < glyph.height; ++row) {
        for (int column = 0; column < glyph.width; ++column) {
            const uint32_t p = glyph.pixels[row * glyph.width + column];
            if (p == 0) continue;
            const uint32_t scaled = ((p & 255) * k >> 8) | (((p >> 8) & 255) * k >> 8) << 8 |
                                    (((p >> 16) & 255) * k >> 8) << 16;
            ASSERT_EQ(canvas[(y + row) * 320 + x + column], scaled) << row << "," << column;
        }
    }
}

TEST_F(FontTest, SecondGlyphStandsOneColumnCloserThanTheFirstIsWide) {
    drawText(canvas.data(), "ab", 20, 30, glyphArray, 255);
    expectGlyph(canvas, glyphArray[1], 20 + glyphArray[0].width - 1, 30, 255);
    // Glyph a's columns before the overlap are still a's.
    const uint32_t first = glyphArray[0].pixels[0];
    ASSERT_NE(first, 0u);
    EXPECT_EQ(canvas[30 * 320 + 20], ((first & 255) * 255 >> 8) | (((first >> 8) & 255) * 255 >> 8) << 8 |
                                         (((first >> 16) & 255) * 255 >> 8) << 16);
    // Transparent pixels (body index 0) leave the destination.
    bool sawTransparent = false;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < glyphArray[1].width; ++column) {
            if (glyphArray[1].pixels[row * glyphArray[1].width + column] != 0) continue;
            sawTransparent = true;
            const int x = 20 + glyphArray[0].width - 1 + column;
            // Under b's transparent first column a's last column may show.
            if (column == 0) continue;
            EXPECT_EQ(canvas[(30 + row) * 320 + x], 0x00ABCDEFu);
        }
    }
    EXPECT_TRUE(sawTransparent);
    EXPECT_EQ(canvas[30 * 320 + 19], 0x00ABCDEFu);
}

TEST_F(FontTest, CharactersWithoutAGlyphMoveFivePixels) {
    for (const char* text : {" a", "?a", "-a"}) {
        canvas.assign(64000, 0x00ABCDEFu);
        drawText(canvas.data(), text, 40, 50, glyphArray, 200);
        expectGlyph(canvas, glyphArray[0], 45, 50, 200);
        for (int x = 0; x < 45; ++x) EXPECT_EQ(canvas[50 * 320 + x], 0x00ABCDEFu);
    }
    canvas.assign(64000, 0x00ABCDEFu);
    drawText(canvas.data(), "a  0", 40, 50, glyphArray, 255);
    expectGlyph(canvas, glyphArray[29], 40 + glyphArray[0].width - 1 + 10, 50, 255);
}

TEST_F(FontTest, IntensityScalesAndKeepsItsLowByte) {
    struct Case {
        int intensity;
        int k;
    };
    const Case cases[] = {{255, 255}, {128, 128}, {0, 0}, {256, 0}, {511, 255}, {-1, 255}};
    for (const Case& c : cases) {
        canvas.assign(64000, 0x00ABCDEFu);
        drawText(canvas.data(), "m", 100, 100, glyphArray, c.intensity);
        expectGlyph(canvas, glyphArray[12], 100, 100, c.k);
    }
    // Palette entry 7 has a green of 255: shown as 254 at full intensity.
    canvas.assign(64000, 0);
    drawText(canvas.data(), "a", 0, 0, glyphArray, 255);
    const Glyph& a = glyphArray[0];
    int fullGreens = 0;
    for (int row = 0; row < a.height; ++row) {
        for (int column = 0; column < a.width; ++column) {
            if (bodyIndex(column, row + 1) == 7) {
                EXPECT_EQ((canvas[row * 320 + column] >> 8) & 255, 254u);
                ++fullGreens;
            }
        }
    }
    EXPECT_GT(fullGreens, 0);
    // Intensity 0 still replaces: opaque glyph pixels become black.
    canvas.assign(64000, 0x00ABCDEFu);
    drawText(canvas.data(), "a", 0, 0, glyphArray, 0);
    int black = 0;
    for (uint32_t p : canvas) black += p == 0;
    int opaque = 0;
    for (int i = 0; i < a.width * a.height; ++i) opaque += a.pixels[i] != 0;
    EXPECT_EQ(black, opaque);
}

TEST_F(FontTest, CapitalsDrawTheLowerCaseGlyph) {
    std::vector<uint32_t> lower(64000, 0);
    drawText(lower.data(), "player 1!", 13, 10, glyphArray, 211);
    canvas.assign(64000, 0);
    drawText(canvas.data(), "PLAYER 1!", 13, 10, glyphArray, 211);
    EXPECT_EQ(canvas, lower);
}

TEST_F(FontTest, CountsTheGlyphsCutFontMakes) {
    EXPECT_EQ(fontGlyphsIn(font), glyphs);
    // Markers only count in row 0 and from column 1; the count stops at the
    // array's 60 records.
    const std::vector<uint8_t> palette(256 * 3, 9);
    struct Case {
        int width, height;
        std::vector<uint8_t> indices;
        int count;
    };
    const Case cases[] = {
        {4, 2, {1, 0, 1, 1, 1, 1, 1, 1}, 2},
        {4, 1, {0, 0, 0, 0}, 0},
        {0, 0, {}, 0},
        {70, 2, std::vector<uint8_t>(140, 1), fontGlyphCount},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fontGlyphsIn(palettisedImage(c.width, c.height, c.indices, palette)), c.count) << c.width;
    }
}

// Text is not clipped to its rows, but nothing lands outside the buffer's
// 64,000 pixels, whatever the font and the place: a glyph partly below the
// last row or above the first keeps only its pixels inside.
TEST_F(FontTest, PixelsOutsideTheBufferAreDropped) {
    std::vector<uint32_t> guarded(3 * 64000, 0x00ABCDEFu);
    uint32_t* buffer = guarded.data() + 64000;
    drawText(buffer, "abc", 300, 198, glyphArray, 255);
    drawText(buffer, "abc", 10, -2, glyphArray, 255);
    for (int i = 0; i < 64000; ++i) {
        ASSERT_EQ(guarded[i], 0x00ABCDEFu) << "before the buffer, " << i;
        ASSERT_EQ(guarded[128000 + i], 0x00ABCDEFu) << "after the buffer, " << i;
    }
    // The rows inside are drawn as they would be without the cut: glyph 0
    // row 1 at (300, 199), row 2 of glyph 0 at (10, 0).
    const Glyph& a = glyphArray[0];
    auto atFull = [](uint32_t p) {
        return ((p & 255) * 255 >> 8) | (((p >> 8) & 255) * 255 >> 8) << 8 | (((p >> 16) & 255) * 255 >> 8) << 16;
    };
    for (int column = 0; column < a.width - 1; ++column) {  // its last column is under "b"
        const uint32_t lowRow = a.pixels[1 * a.width + column];
        const uint32_t topRow = a.pixels[2 * a.width + column];
        EXPECT_EQ(buffer[199 * 320 + 300 + column], lowRow != 0 ? atFull(lowRow) : 0x00ABCDEFu) << column;
        EXPECT_EQ(buffer[10 + column], topRow != 0 ? atFull(topRow) : 0x00ABCDEFu) << column;
    }
}

}  // namespace

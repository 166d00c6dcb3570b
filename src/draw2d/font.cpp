// Cutting the font picture into glyphs and drawing text with them.
#include "draw2d/font.h"

#include "display/frame.h"
#include "draw2d/blit.h"
#include "draw2d/tables.h"
#include "image/image.h"

// Letters of either case share one glyph, so 'a' and 'A' both give 0. Digits start at 29 because
// the character code minus 19 puts '0' (48) at 29 and '9' (57) at 38.
int glyphIndex(char character) {
    if (character >= 'a' && character <= 'z') return character - 'a';
    if (character >= 'A' && character <= 'Z') return character - 'A';
    if (character == '.') return 26;
    if (character == ',') return 27;
    if (character == '!') return 28;
    if (character >= '0' && character <= '9') return character - 19;
    return -1;
}

void cutFont(const Image& font, Glyph* glyphs) {
    // Row 0 holds only the markers, so each glyph takes the rows below it: a picture 9 rows tall
    // gives glyphs 8 rows tall, copied from rows 1..8.
    const int32_t height = font.height - 1;
    int32_t start = 0;
    int count = 0;
    // A marker at column m closes the glyph that spans start..m-1, and the next glyph then starts
    // at m. With markers at 5 and 9, glyph 0 takes columns 0..4 (width 5) and glyph 1 takes
    // columns 5..8 (width 4). Starting m at 1 means column 0 never closes a glyph.
    for (int32_t m = 1; m < font.width && count < fontGlyphCount; ++m) {
        if (font.pixels[m] != 1) continue;
        Glyph& glyph = glyphs[count++];
        glyph.width = m - start;
        glyph.height = height;
        // The record owns this array until freeGlyphs deletes it.
        glyph.pixels = new uint32_t[static_cast<size_t>(glyph.width) * height];
        uint32_t* out = glyph.pixels;
        for (int32_t row = 1; row <= height; ++row) {
            const uint8_t* source = font.pixels + static_cast<size_t>(row) * font.width;
            for (int32_t column = start; column < m; ++column) *out++ = paletteColour(font.palette, source[column]);
        }
        start = m;
    }
}

int fontGlyphsIn(const Image& font) {
    int count = 0;
    for (int32_t m = 1; m < font.width && count < fontGlyphCount; ++m) {
        // The height test guards the read of row 0; with no rows the count stays 0.
        if (font.height > 0 && font.pixels[m] == 1) ++count;
    }
    return count;
}

void freeGlyphs(Glyph* glyphs) {
    if (glyphs == nullptr) return;
    for (int i = 0; i < fontGlyphCount; ++i) delete[] glyphs[i].pixels;
    delete[] glyphs;
}

void drawText(uint32_t* destination, const char* text, int32_t x, int32_t y, const Glyph* glyphs,
              int32_t intensity) {
    // The upper half of a blendTable row: (k x channel) >> 8.
    const int16_t* scale = blendRow(intensity & 255);
    // Horizontal pen offset from x, grown by each character drawn or skipped.
    int32_t advance = 0;
    for (const char* character = text; *character != '\0'; ++character) {
        const int g = glyphIndex(*character);
        if (g < 0) {
            advance += 5;
            continue;
        }
        const Glyph& glyph = glyphs[g];
        const uint32_t* source = glyph.pixels;
        // The position is one linear index, widened to 64 bits so a large y times screenWidth
        // cannot overflow before the bounds test.
        int64_t rowStart = int64_t{y} * screenWidth + x + advance;
        for (int32_t row = 0; row < glyph.height; ++row, rowStart += screenWidth) {
            for (int32_t column = 0; column < glyph.width; ++column) {
                const uint32_t pixel = *source++;
                const int64_t index = rowStart + column;
                if (pixel == 0 || index < 0 || index >= blitBufferPixels) continue;
                // Column c of the shifted row holds (k x c) >> 8 for c at or above 0. With
                // intensity 128, a channel of 200 becomes 100. The fourth byte is written as 0.
                destination[index] = static_cast<uint32_t>(scale[pixel & 255]) |
                                      static_cast<uint32_t>(scale[(pixel >> 8) & 255]) << 8 |
                                      static_cast<uint32_t>(scale[(pixel >> 16) & 255]) << 16;
            }
        }
        // The next glyph overlaps this one's last column, so a glyph 5 wide moves the pen 4.
        advance += glyph.width - 1;
    }
}

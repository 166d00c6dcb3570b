// The proportional bitmap font: the font picture cut into glyphs at load
// time, and text drawn glyph by glyph with every colour scaled by one
// intensity.
#pragma once

#include <cstdint>

class Image;

// One character shape: width x height 32-bit pixels (blue, green, red, 0),
// top row first; a zero pixel is transparent. The width includes the column
// shared with the glyph to the left.
struct Glyph {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
};

// Records in the glyph array of asset slot 56.
constexpr int fontGlyphCount = 60;
// Glyphs the text of the show needs: glyphIndex's numbers 0..38.
constexpr int fontGlyphsUsed = 39;

// Glyph number of a character: a-z and A-Z 0..25, "." 26, "," 27, "!" 28,
// 0-9 29..38; -1 when the font has no glyph for it (space included).
int glyphIndex(char character);

// Cuts the font picture (8-bit, colour-mapped; row 0 holds index-1 markers
// that close each glyph) into consecutive records from the first. Markers
// past the array's 60 records are ignored.
void cutFont(const Image& font, Glyph* glyphs);
// The number of glyphs cutFont makes of a font picture (at most 60).
int fontGlyphsIn(const Image& font);

// Releases the pixels of every record of a glyph array made by cutFont and
// the array itself. Records that were never cut must hold null pixels.
void freeGlyphs(Glyph* glyphs);

// Draws a zero-terminated text into a 32-bit buffer of stride screenWidth,
// the first glyph's top-left at (x, y); each glyph pixel replaces the
// destination scaled by intensity & 255. A character without a glyph moves
// on 5 pixels; glyphs stand one column closer than their width. Text is not
// clipped to the rows, but pixels whose linear index falls outside the
// buffer's 0..63,999 are dropped, so no font can write past the buffer.
void drawText(uint32_t* destination, const char* text, int32_t x, int32_t y, const Glyph* glyphs,
              int32_t intensity);

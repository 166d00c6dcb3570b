// The 320 x 200 picture as text art for a terminal without a graphical
// display: Unicode upper half blocks (two pixels a cell, one in the
// foreground colour, one in the background colour), ordered dithering where
// the terminal has fewer colours, and updates that touch only changed cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a terminal can show.
enum class TerminalColours {
    mono,        // no colours: a ramp of characters, dithered
    palette256,  // the xterm 256-colour palette, dithered
    trueColour,  // 24-bit colour escapes
};

// The colours a terminal offers, from its environment: COLORTERM saying
// "truecolor" or "24bit" gives 24-bit colour; NO_COLOR set, or a TERM of a
// terminal without colours (vt100 and kin), gives the character ramp;
// everything else the 256-colour palette. Null stands for an unset variable.
TerminalColours terminalColoursOf(const char* term, const char* colorTerm, const char* noColor);

// Where the picture goes on a terminal of the given size: shown 4:3 with a
// cell as tall as two pixels are wide, as large as fits, centred.
struct ArtLayout {
    int columns = 0;  // the terminal
    int rows = 0;
    int left = 0;     // the picture, in cells
    int top = 0;
    int width = 0;
    int height = 0;
};
ArtLayout artLayoutOf(int columns, int rows);

// One character cell. In the colour modes the glyph is the upper half block
// (top pixel in the foreground colour, bottom pixel in the background colour)
// or a space in the background colour when both halves agree; colours are
// 0xRRGGBB in true colour and palette indices in 256 colours. In the mono
// mode the glyph is a ramp character and there are no colours.
struct ArtCell {
    char32_t glyph = U' ';
    uint32_t foreground = 0;
    uint32_t background = 0;
    bool operator==(const ArtCell&) const = default;
};

constexpr char32_t upperHalfBlock = U'\u2580';
// The mono ramp, from no ink to the most.
constexpr char monoRamp[] = " .:-=+*#%@";

// The cells of the whole terminal (row by row) for a 320 x 200 picture of
// 0x00RRGGBB pixels: each cell's pixels are the area average of the part of
// the picture they cover; outside the picture the cells are black.
std::vector<ArtCell> artCellsOf(const uint32_t* picture, const ArtLayout& layout, TerminalColours colours);

// The bytes that turn a terminal showing `before` into one showing `after`
// (both for the same layout): cursor moves, colour changes and glyphs for the
// cells that differ. An empty `before` draws every cell.
std::string artUpdate(const std::vector<ArtCell>& before, const std::vector<ArtCell>& after, const ArtLayout& layout,
                      TerminalColours colours);

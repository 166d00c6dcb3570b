// Test helper: a small model of a terminal screen that understands what the
// text art writes (cursor moves, colours, clearing, characters) and what
// `tmux capture-pane -e` prints, so tests can look at the picture as a
// person would: the brightness of the two pixels of every cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screen {

// Components run 0..255 as the palette and 24-bit escapes give them; equality compares all three.
struct Colour {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Colour&) const = default;
};

// The xterm 256-colour palette.
inline Colour paletteColour(int index) {
    static const Colour basic[16] = {{0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},
                                     {0, 0, 238},     {205, 0, 205},   {0, 205, 205},   {229, 229, 229},
                                     {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                     {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    static const int cube[6] = {0, 95, 135, 175, 215, 255};
    // Expects an index of 0..255. Indices 0 to 15 come straight from the basic table.
    if (index < 16) return basic[index];
    if (index < 232) {
        int n = index - 16;
        // The 6x6x6 cube: index 196 gives n = 180, so red is cube[5] = 255, green cube[30 % 6 = 0]
        // = 0 and blue cube[0] = 0, which is pure red.
        return {cube[n / 36], cube[n / 6 % 6], cube[n % 6]};
    }
    // The grey ramp: 232 gives 8 and 255 gives 238, in steps of 10.
    int grey = 8 + 10 * (index - 232);
    return {grey, grey, grey};
}

// One character position. A blank space with defaultColours still set reads as black in pixel(),
// whatever its background.
struct Cell {
    char32_t glyph = U' ';
    Colour foreground{255, 255, 255};  // the default colours of the model
    Colour background{0, 0, 0};
    bool defaultColours = true;        // no colour escape applied
};

class Model {
public:
    // Cells are stored row by row (row * columns + column), all starting as default blanks.
    Model(int columns, int rows) : columns(columns), rows(rows), cells(static_cast<std::size_t>(columns) * rows) {}

    int width() const { return columns; }
    int height() const { return rows; }
    // Callers keep column and row inside width() and height().
    const Cell& at(int column, int row) const { return cells[static_cast<std::size_t>(row) * columns + column]; }

    // Brightness 0..255 of a cell's upper or lower pixel: half blocks show
    // the foreground above and the background below, spaces the background,
    // other characters (the mono ramp) their share of ink.
    double pixel(int column, int row, bool lower) const {
        const Cell& cell = at(column, row);
        auto grey = [](const Colour& c) { return (c.r + c.g + c.b) / 3.0; };
        if (cell.glyph == U'\u2580') return grey(lower ? cell.background : cell.foreground);
        if (cell.glyph == U' ') return cell.defaultColours ? 0.0 : grey(cell.background);
        // A ramp character's brightness is its position over 9: '#' at position 7 gives 255 * 7 /
        // 9, about 198. Any other character, such as a letter, counts as fully lit at 255.
        static const std::string_view ramp = " .:-=+*#%@";
        std::size_t step = ramp.find(static_cast<char>(cell.glyph));
        return step == std::string_view::npos ? 255.0 : 255.0 * static_cast<double>(step) / (ramp.size() - 1);
    }
    // The mean brightness of the pixels of a block of cells.
    double meanBrightness(int left, int top, int width, int height) const {
        double sum = 0;
        int count = 0;
        // Each cell adds both its pixels, so count is twice the number of cells. An empty block
        // returns 0 rather than dividing by zero.
        for (int row = top; row < top + height; ++row) {
            for (int column = left; column < left + width; ++column) {
                sum += pixel(column, row, false) + pixel(column, row, true);
                count += 2;
            }
        }
        return count > 0 ? sum / count : 0.0;
    }

    // Feeds bytes written to the terminal. Line feeds (as in a capture) go to
    // the start of the next row.
    void feed(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            auto byte = static_cast<unsigned char>(bytes[i]);
            // A CSI sequence runs to its final byte in 0x40..0x7E. If the input ends before that
            // byte, the rest of the input is dropped.
            if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                std::size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
                if (end >= bytes.size()) return;
                control(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
            } else if (byte == '\n') {
                // Rows below the grid are still counted; put() simply writes nothing there.
                ++row;
                column = 0;
                ++i;
            } else if (byte == '\r') {
                column = 0;
                ++i;
            } else if (byte < 0x20) {
                ++i;
            } else {
                char32_t c = byte;
                std::size_t length = 1;
                // Decodes UTF-8 of up to three bytes. For E2 96 80: c = 2, then 2 << 6 | 0x16 =
                // 0x96, then 0x96 << 6 | 0 = 0x2580, the upper half block.
                if (byte >= 0xE0) {
                    c = byte & 0x0F;
                    length = 3;
                } else if (byte >= 0xC0) {
                    c = byte & 0x1F;
                    length = 2;
                }
                for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k) {
                    c = c << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
                }
                put(c);
                i += length;
            }
        }
    }

private:
    // Splits the parameters at ';'. An empty field counts as 0 and other characters are ignored,
    // so "" gives {0} and "38;5;196" gives {38, 5, 196}. The result is never empty.
    static std::vector<int> numbers(std::string_view parameters) {
        std::vector<int> values;
        int value = 0;
        bool any = false;
        for (char c : parameters) {
            if (c == ';') {
                values.push_back(any ? value : 0);
                value = 0;
                any = false;
            } else if (c >= '0' && c <= '9') {
                value = value * 10 + (c - '0');
                any = true;
            }
        }
        values.push_back(any ? value : 0);
        return values;
    }

    void control(std::string_view parameters, char final) {
        // Private mode settings carry a leading '?' and do not change the picture.
        if (!parameters.empty() && parameters[0] == '?') return;  // modes: screen, cursor
        std::vector<int> p = numbers(parameters);
        if (final == 'H') {
            // Positions are 1-based, and a missing or 0 value means 1: "5;10H" puts the cursor at
            // row 4, column 9, and a bare "H" puts it at the top left.
            row = (p.size() > 0 && p[0] > 0 ? p[0] : 1) - 1;
            column = (p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1;
        } else if (final == 'C') {
            column += p[0] > 0 ? p[0] : 1;
        } else if (final == 'J' && p[0] == 2) {
            // Clears the whole screen to blanks in the current colours and leaves the cursor where
            // it is.
            for (Cell& cell : cells) cell = Cell{U' ', foreground, background, defaultColours};
        } else if (final == 'm') {
            for (std::size_t k = 0; k < p.size(); ++k) {
                int code = p[k];
                if (code == 0) {
                    foreground = {255, 255, 255};
                    background = {0, 0, 0};
                    defaultColours = true;
                } else if ((code == 38 || code == 48) && k + 1 < p.size()) {
                    Colour colour;
                    // Handles 38;2;r;g;b (24-bit) and 38;5;n (palette). k skips the parameters it
                    // consumed, so the loop carries on after them.
                    if (p[k + 1] == 2 && k + 4 < p.size()) {
                        colour = {p[k + 2], p[k + 3], p[k + 4]};
                        k += 4;
                    } else if (p[k + 1] == 5 && k + 2 < p.size()) {
                        colour = paletteColour(p[k + 2]);
                        k += 2;
                    }
                    (code == 38 ? foreground : background) = colour;
                    defaultColours = false;
                } else if (code == 39) {
                    foreground = {255, 255, 255};
                } else if (code == 49) {
                    background = {0, 0, 0};
                } else if (code >= 40 && code <= 47) {
                    background = paletteColour(code - 40);
                    defaultColours = false;
                } else if (code >= 30 && code <= 37) {
                    foreground = paletteColour(code - 30);
                    defaultColours = false;
                }
            }
        }
    }

    void put(char32_t c) {
        // Writes outside the grid are dropped. The column still advances and never wraps, so only
        // CR, LF or H bring the cursor back.
        if (row >= 0 && row < rows && column >= 0 && column < columns) {
            cells[static_cast<std::size_t>(row) * columns + column] = Cell{c, foreground, background, defaultColours};
        }
        ++column;
    }

    int columns;
    int rows;
    std::vector<Cell> cells;
    // The cursor starts at the top left. The current colours are stamped onto every character
    // written and onto a full clear.
    int row = 0;
    int column = 0;
    Colour foreground{255, 255, 255};
    Colour background{0, 0, 0};
    bool defaultColours = true;
};

}  // namespace screen

// Text art of the picture: area-averaged pixels, quantised to what the
// terminal shows with a fixed 4 x 4 ordered dither (steady from frame to
// frame, so a still picture sends nothing), and the escape sequences for the
// cells that changed.
#include "platform/real/terminal_art.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/console.h"

namespace {

constexpr int pictureWidth = 320;
constexpr int pictureHeight = 200;

// Thresholds of the ordered dither, 0..15.
constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The six levels of each channel of the 256-colour palette's colour cube.
constexpr int cubeLevels[] = {0, 95, 135, 175, 215, 255};

struct Grey {
    int level;
    int index;
};

// Every grey of the 256-colour palette: the cube's six and the ramp's 24.
constexpr Grey paletteGreys[] = {
    {0, 16},    {8, 232},   {18, 233},  {28, 234},  {38, 235},  {48, 236},  {58, 237},  {68, 238},
    {78, 239},  {88, 240},  {95, 59},   {98, 241},  {108, 242}, {118, 243}, {128, 244}, {135, 102},
    {138, 245}, {148, 246}, {158, 247}, {168, 248}, {175, 145}, {178, 249}, {188, 250}, {198, 251},
    {208, 252}, {215, 188}, {218, 253}, {228, 254}, {238, 255}, {255, 231},
};

constexpr uint32_t paletteBlack = 16;
constexpr uint32_t unknownColour = 0xFFFFFFFFu;

struct Rgb {
    double r;
    double g;
    double b;
};

// The dither threshold of a position, strictly between 0 and 1.
double thresholdAt(int x, int y) {
    return (bayer[y & 3][x & 3] + 0.5) / 16.0;
}

// The index of the level a value goes to, among ascending levels, at the
// threshold: the lower of the two levels around it unless the value lies
// further than the threshold towards the upper one.
template <typename Level>
int ditheredIndex(double value, const Level* levels, int count, double threshold, int (*levelOf)(const Level&)) {
    if (value <= levelOf(levels[0])) return 0;
    for (int i = 0; i + 1 < count; ++i) {
        double low = levelOf(levels[i]);
        double high = levelOf(levels[i + 1]);
        if (value < high) return (value - low) / (high - low) > threshold ? i + 1 : i;
    }
    return count - 1;
}

int plainLevel(const int& level) {
    return level;
}

int greyLevel(const Grey& grey) {
    return grey.level;
}

// The picture averaged over a grid of width x height samples, row by row:
// each sample is the mean of the source pixels of its box.
std::vector<Rgb> averagedSamples(const uint32_t* picture, int width, int height) {
    std::vector<Rgb> samples(static_cast<std::size_t>(width) * height);
    std::vector<int> spanStart(width + 1);
    for (int x = 0; x <= width; ++x) spanStart[x] = x * pictureWidth / width;
    std::vector<uint32_t> rowSums(static_cast<std::size_t>(pictureWidth) * 3);
    for (int y = 0; y < height; ++y) {
        int top = y * pictureHeight / height;
        int bottom = std::max(top + 1, (y + 1) * pictureHeight / height);
        std::fill(rowSums.begin(), rowSums.end(), 0u);
        for (int sourceY = top; sourceY < bottom; ++sourceY) {
            const uint32_t* row = picture + static_cast<std::size_t>(sourceY) * pictureWidth;
            for (int x = 0; x < pictureWidth; ++x) {
                rowSums[3 * x] += (row[x] >> 16) & 255;
                rowSums[3 * x + 1] += (row[x] >> 8) & 255;
                rowSums[3 * x + 2] += row[x] & 255;
            }
        }
        for (int x = 0; x < width; ++x) {
            int left = spanStart[x];
            int right = std::max(left + 1, spanStart[x + 1]);
            uint32_t r = 0;
            uint32_t g = 0;
            uint32_t b = 0;
            for (int sourceX = left; sourceX < right; ++sourceX) {
                r += rowSums[3 * sourceX];
                g += rowSums[3 * sourceX + 1];
                b += rowSums[3 * sourceX + 2];
            }
            double count = static_cast<double>((right - left) * (bottom - top));
            samples[static_cast<std::size_t>(y) * width + x] = {r / count, g / count, b / count};
        }
    }
    return samples;
}

// A sample as the colour code of the terminal: 0xRRGGBB, or a palette index
// chosen by the dither at (x, y).
uint32_t colourCode(const Rgb& colour, int x, int y, TerminalColours colours) {
    if (colours == TerminalColours::trueColour) {
        auto channel = [](double value) { return static_cast<uint32_t>(std::clamp(value + 0.5, 0.0, 255.0)); };
        return channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
    }
    double threshold = thresholdAt(x, y);
    double highest = std::max({colour.r, colour.g, colour.b});
    double lowest = std::min({colour.r, colour.g, colour.b});
    if (highest - lowest <= 3.0) {
        // Greys (all of the grey mode's picture) keep to the palette's greys.
        double grey = (colour.r + colour.g + colour.b) / 3.0;
        int count = static_cast<int>(std::size(paletteGreys));
        return static_cast<uint32_t>(paletteGreys[ditheredIndex(grey, paletteGreys, count, threshold, greyLevel)].index);
    }
    auto cube = [&](double value) { return ditheredIndex(value, cubeLevels, 6, threshold, plainLevel); };
    return static_cast<uint32_t>(16 + 36 * cube(colour.r) + 6 * cube(colour.g) + cube(colour.b));
}

void appendNumber(std::string& out, uint32_t value) {
    char digits[12];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// The SGR parameters of a colour: 38 (foreground) or 48 (background).
void appendColour(std::string& out, int which, uint32_t code, TerminalColours colours) {
    appendNumber(out, static_cast<uint32_t>(which));
    if (colours == TerminalColours::trueColour) {
        out += ";2;";
        appendNumber(out, (code >> 16) & 255);
        out += ';';
        appendNumber(out, (code >> 8) & 255);
        out += ';';
        appendNumber(out, code & 255);
    } else {
        out += ";5;";
        appendNumber(out, code);
    }
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

TerminalColours terminalColoursOf(const char* term, const char* colorTerm, const char* noColor) {
    if (noColor != nullptr && *noColor != 0) return TerminalColours::mono;
    std::string_view name = term != nullptr ? term : "";
    if (startsWith(name, "vt") || name == "ansi-mono" || name == "xterm-mono") return TerminalColours::mono;
    std::string_view depth = colorTerm != nullptr ? colorTerm : "";
    if (depth == "truecolor" || depth == "24bit") return TerminalColours::trueColour;
    return TerminalColours::palette256;
}

ArtLayout artLayoutOf(int columns, int rows) {
    ArtLayout layout;
    layout.columns = std::max(columns, 0);
    layout.rows = std::max(rows, 0);
    // A cell holds two pixels one above the other, about square each: the
    // 4:3 picture is width : 2 x height = 4 : 3.
    if (layout.columns * 3 >= layout.rows * 8) {
        layout.height = layout.rows;
        layout.width = std::min(layout.columns, (8 * layout.rows + 1) / 3);
    } else {
        layout.width = layout.columns;
        layout.height = std::min(layout.rows, (3 * layout.columns + 4) / 8);
    }
    layout.left = (layout.columns - layout.width) / 2;
    layout.top = (layout.rows - layout.height) / 2;
    return layout;
}

std::vector<ArtCell> artCellsOf(const uint32_t* picture, const ArtLayout& layout, TerminalColours colours) {
    const bool mono = colours == TerminalColours::mono;
    const uint32_t black = colours == TerminalColours::palette256 ? paletteBlack : 0;
    std::vector<ArtCell> cells(static_cast<std::size_t>(layout.columns) * layout.rows,
                               ArtCell{U' ', mono ? 0 : black, mono ? 0 : black});
    if (layout.width <= 0 || layout.height <= 0) return cells;
    const int samplesHigh = mono ? layout.height : 2 * layout.height;
    std::vector<Rgb> samples = averagedSamples(picture, layout.width, samplesHigh);
    for (int y = 0; y < layout.height; ++y) {
        ArtCell* row = cells.data() + static_cast<std::size_t>(layout.top + y) * layout.columns + layout.left;
        for (int x = 0; x < layout.width; ++x) {
            if (mono) {
                const Rgb& c = samples[static_cast<std::size_t>(y) * layout.width + x];
                double ink = (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) * (std::strlen(monoRamp) - 1) / 255.0;
                int step = static_cast<int>(ink);
                if (step < static_cast<int>(std::strlen(monoRamp)) - 1 && ink - step > thresholdAt(x, y)) ++step;
                row[x] = ArtCell{static_cast<char32_t>(monoRamp[step]), 0, 0};
                continue;
            }
            uint32_t top = colourCode(samples[static_cast<std::size_t>(2 * y) * layout.width + x], x, 2 * y, colours);
            uint32_t bottom =
                colourCode(samples[static_cast<std::size_t>(2 * y + 1) * layout.width + x], x, 2 * y + 1, colours);
            row[x] = top == bottom ? ArtCell{U' ', bottom, bottom} : ArtCell{upperHalfBlock, top, bottom};
        }
    }
    return cells;
}

std::string artUpdate(const std::vector<ArtCell>& before, const std::vector<ArtCell>& after, const ArtLayout& layout,
                      TerminalColours colours) {
    std::string out;
    const bool everything = before.size() != after.size();
    int cursorRow = -1;
    int cursorColumn = -1;
    uint32_t foreground = unknownColour;
    uint32_t background = unknownColour;
    for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            std::size_t i = static_cast<std::size_t>(row) * layout.columns + column;
            const ArtCell& cell = after[i];
            if (!everything && before[i] == cell) continue;
            if (row != cursorRow || column < cursorColumn) {
                out += "\x1b[";
                appendNumber(out, static_cast<uint32_t>(row + 1));
                out += ';';
                appendNumber(out, static_cast<uint32_t>(column + 1));
                out += 'H';
            } else if (column > cursorColumn) {
                out += "\x1b[";
                appendNumber(out, static_cast<uint32_t>(column - cursorColumn));
                out += 'C';
            }
            if (colours != TerminalColours::mono) {
                std::string parameters;
                if (cell.glyph != U' ' && cell.foreground != foreground) {
                    appendColour(parameters, 38, cell.foreground, colours);
                    foreground = cell.foreground;
                }
                if (cell.background != background) {
                    if (!parameters.empty()) parameters += ';';
                    appendColour(parameters, 48, cell.background, colours);
                    background = cell.background;
                }
                if (!parameters.empty()) {
                    out += "\x1b[";
                    out += parameters;
                    out += 'm';
                }
            }
            appendUtf8(out, cell.glyph);
            cursorRow = row;
            cursorColumn = column + 1;
        }
    }
    return out;
}

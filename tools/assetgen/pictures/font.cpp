// font1: the show's proportional bitmap font. Row 0 carries the glyph end
// markers (index 1); below it 39 bold glyphs (a-z . , ! 0-9) cut from the
// stroke skeletons, filled with a yellow-orange-pink gradient from top to
// bottom, lit on their upper edges and ringed by a near-black outline whose
// lower-right side is a darker one-pixel drop shadow.
#include <algorithm>
#include <cmath>
#include <string>

#include "pictures/families.h"
#include "pictures/raster.h"
#include "pictures/stroke_font.h"

namespace {

constexpr int glyphRows = 10;             // glyph height; text lines stand 10 px apart
constexpr int pictureRows = glyphRows + 1;
constexpr int markerIndex = 1;
constexpr int inkBase = 2;                // 8 gradient rows
constexpr int inkLit = 10;                // 8 rows, upper edges
constexpr int inkShade = 18;              // 8 rows, lower edges
constexpr int outlineBase = 26;           // 10 rows
constexpr int shadowIndex = 36;           // lower-right side of the outline

const char glyphOrder[] = "abcdefghijklmnopqrstuvwxyz.,!0123456789";

std::vector<uint32_t> fontPalette() {
    const std::vector<Rgb> gradient = {hex(0xFFFFD8), hex(0xFFF080), hex(0xFFD040), hex(0xFFA030),
                                       hex(0xFF7040), hex(0xF84C78), hex(0xE83898), hex(0xC02CB0)};
    std::vector<uint32_t> palette(shadowIndex + 1, 0);
    auto pack = [](Rgb c) {
        auto b = [](double v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255.0)); };
        return (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
    };
    palette[0] = 0x000000;
    palette[markerIndex] = 0xFF00FF;
    for (int row = 0; row < 8; ++row) {
        palette[inkBase + row] = pack(gradient[row]);
        palette[inkLit + row] = pack(mix(gradient[row], hex(0xFFFFFF), 0.55));
        palette[inkShade + row] = pack(gradient[row] * 0.72);
    }
    for (int row = 0; row < glyphRows; ++row)
        palette[outlineBase + row] = pack(mix(hex(0x1C0A2C), hex(0x12061E), row / 9.0));
    palette[shadowIndex] = 0x040108;  // never 0: index 0 is see-through
    return palette;
}

// Ink mask of one glyph on its own columns: column 0 blank (it lies under
// the previous glyph's last column), column 1 and the last one outline.
struct GlyphCells {
    int width;
    std::vector<int> index;  // glyphRows x width palette indices
};

GlyphCells cutGlyph(char c) {
    const StrokeGlyph& glyph = *strokeGlyph(c);
    const double span = glyph.maxX - glyph.minX;
    const int inkColumns = static_cast<int>(std::ceil(span + 2.0 - 1e-9));
    GlyphCells cells{inkColumns + 3, {}};
    const int w = cells.width;
    std::vector<char> ink(static_cast<size_t>(w) * glyphRows, 0);
    TextShape shape;
    shape.segments = glyph.segments;
    shape.radius = 1.0;
    shape.boxes.push_back({-1e9, -1e9, 1e9, 1e9, 0, glyph.segments.size()});
    for (int gy = 1; gy <= 8; ++gy)
        for (int gx = 2; gx < 2 + inkColumns; ++gx) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double x = gx + (sx + 0.5) / 4 - 3 + glyph.minX;
                    const double y = gy + (sy + 0.5) / 4 - 2;
                    if (nearestStroke(shape, x, y, 4).distance <= 1.0) ++inside;
                }
            ink[static_cast<size_t>(gy) * w + gx] = inside >= 8;
        }
    auto isInk = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < glyphRows && ink[static_cast<size_t>(y) * w + x];
    };
    cells.index.assign(static_cast<size_t>(w) * glyphRows, 0);
    for (int y = 0; y < glyphRows; ++y)
        for (int x = 1; x < w; ++x) {
            int& out = cells.index[static_cast<size_t>(y) * w + x];
            if (isInk(x, y)) {
                const int row = std::clamp(y - 1, 0, 7);
                if (!isInk(x, y - 1))
                    out = inkLit + row;
                else if (!isInk(x, y + 1) || !isInk(x + 1, y))
                    out = inkShade + row;
                else
                    out = inkBase + row;
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) near = near || isInk(x + dx, y + dy);
            // The glyph cell has no room beyond its outline (the rows are
            // full, the width sets the spacing), so the drop shadow is the
            // outline's lower-right side: cells with ink up-left of them and
            // none up-right or down-left.
            const bool shadow = isInk(x - 1, y - 1) && !isInk(x + 1, y - 1) && !isInk(x - 1, y + 1);
            if (near) out = shadow ? shadowIndex : outlineBase + y;
        }
    return cells;
}

}  // namespace

void paintFont(PictureList& out) {
    std::vector<GlyphCells> glyphs;
    int width = 1;  // one column after the last marker
    for (const char* c = glyphOrder; *c; ++c) {
        glyphs.push_back(cutGlyph(*c));
        width += glyphs.back().width;
    }
    TgaPicture picture;
    picture.imageType = 1;
    picture.width = width;
    picture.height = pictureRows;
    picture.depth = 8;
    picture.colourMap = fontPalette();
    picture.colourMapBits = 24;
    picture.pixels.assign(static_cast<size_t>(width) * pictureRows, 0);
    int start = 0;
    for (const GlyphCells& g : glyphs) {
        for (int y = 0; y < glyphRows; ++y)
            for (int x = 0; x < g.width; ++x)
                picture.pixels[static_cast<size_t>(y + 1) * width + start + x] =
                    static_cast<uint8_t>(g.index[static_cast<size_t>(y) * g.width + x]);
        start += g.width;
        picture.pixels[static_cast<size_t>(start)] = markerIndex;  // row 0: end of this glyph
    }
    out.push_back({"font1", std::move(picture)});
}

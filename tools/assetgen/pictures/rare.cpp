// dopette, pipette, kattotex, palmap and jeksi: pictures the show loads but
// never draws. They carry the rarer file forms: 15- and 16-bit colour maps,
// a colour map whose first index is not 0, grey run-length data and
// identification fields. Each is still a small picture of its own: a wheel,
// a bubble, roof tiles, a palette strip and a chrome coin.
#include <algorithm>
#include <cmath>

#include "pictures/families.h"
#include "pictures/quantise.h"
#include "pictures/raster.h"
#include "pictures/sdf.h"
#include "pictures/shading.h"
#include "pictures/text_paint.h"

namespace {

// Colour-maps a canvas with `colours` entries; pixel values start at
// `first`, as the file's first-index field says.
TgaPicture mappedPicture(Canvas& canvas, int colours, int first, int mapBits, int imageType) {
    const std::vector<uint32_t> palette = medianCutPalette(canvas, colours - 1, 0.5);
    std::vector<uint32_t> map(static_cast<size_t>(colours), 0);
    std::vector<bool> usable(static_cast<size_t>(colours), false);
    for (size_t i = 0; i < palette.size(); ++i) {
        map[i + 1] = palette[i];
        usable[i + 1] = true;
    }
    TgaPicture picture;
    picture.imageType = imageType;
    picture.width = canvas.width;
    picture.height = canvas.height;
    picture.depth = 8;
    picture.colourMap = map;
    picture.colourMapBits = mapBits;
    picture.colourMapFirst = first;
    picture.pixels = mapToPalette(canvas, map, usable, 0.5, 0);
    for (uint8_t& p : picture.pixels) p = static_cast<uint8_t>(p + first);
    return picture;
}

// A skateboard wheel seen from the side.
Canvas wheel() {
    Canvas canvas(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Point2 p{x + 0.5, y + 0.5};
            const double d = std::hypot(p.x - 16, p.y - 16);
            if (d > 14.5) continue;
            const Vec3 n = puffyNormal([](Point2 q) { return sdCircle(q, {16, 16}, 14.5); }, p, 5.0);
            Rgb c = lit(hex(0x30E0D0), n, 30, 0.7, hex(0xFF60C0));
            if (d < 6) c = lit(hex(0xC0C8E0), n, 60, 1.0, hex(0xFFFFFF));
            if (d < 2.5) c = hex(0x202040);
            if (d > 13.3 || std::abs(d - 6.5) < 0.6) c = hex(0x102028);
            canvas.blend(x, y, c, clamp01(14.5 - d + 0.5));
        }
    return canvas;
}

Canvas bubble() {
    Canvas canvas(32, 32);
    RayScene scene;
    scene.spheres.push_back({{16, 16, 0}, 14, hex(0x60C8FF), 0.6});
    renderSpheres(canvas, scene, 3);
    return canvas;
}

TgaPicture roofTiles() {
    TgaPicture picture;
    picture.imageType = 11;
    picture.width = 64;
    picture.height = 64;
    picture.depth = 8;
    picture.identification = "roof tiles, grey";
    picture.pixels.resize(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int row = y / 8;
            const double lx = std::fmod(x + (row & 1) * 8.0, 16.0), ly = y % 8 + 0.5;
            // Rounded tile bottoms overlapping the row below.
            const double arc = std::hypot(lx - 8, ly + 2) - 9.0;
            double v = 0.45 + 0.35 * (ly / 8.0) + 0.08 * fbm(x / 8.0, y / 8.0, 2, 8, 51u);
            if (arc > -1.2) v *= 0.45;
            // Quantise to a few greys so that the runs stay long.
            picture.pixels[static_cast<size_t>(y) * 64 + x] = static_cast<uint8_t>(std::lround(clamp01(v) * 15) * 17);
        }
    return picture;
}

TgaPicture paletteStrip() {
    TgaPicture picture;
    picture.imageType = 1;
    picture.width = 256;
    picture.height = 8;
    picture.depth = 8;
    picture.colourMapBits = 32;
    picture.colourMapFirst = 0;
    for (int i = 0; i < 256; ++i) {
        const Rgb c = ramp({hex(0x0A0A40), hex(0x6A1490), hex(0xFF40B0), hex(0xFF9A30), hex(0xFFF080),
                            hex(0x50F0FF), hex(0xFFFFFF)}, i / 255.0);
        auto b = [](double v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255.0)); };
        picture.colourMap.push_back((b(c.r) << 16) | (b(c.g) << 8) | b(c.b));
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 256; ++x) picture.pixels.push_back(static_cast<uint8_t>(x));
    return picture;
}

Canvas coin() {
    Canvas canvas(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const double d = std::hypot(x + 0.5 - 24, y + 0.5 - 24);
            if (d > 22) continue;
            const Nearest flat{0, (x + 0.5 - 24) * 0.5, (y + 0.5 - 24) * 0.5};
            Rgb c = chromeTube(flat.dx, flat.dy, 22 * 0.5 + 0.01, hex(0xFFD890), 0.2);
            if (d > 20.5) c = hex(0x3A1C08);
            canvas.blend(x, y, c, clamp01(22 - d + 0.5));
        }
    TextStyle letter;
    letter.chrome = false;
    letter.gradient = {hex(0xFFFFFF), hex(0x40E0FF), hex(0x2050FF)};
    letter.outline = 1.4;
    letter.outlineColour = hex(0x10082A);
    paintText(canvas, layoutCentred("q", 24, 12.5, 2.6, 1.2, 1.0), letter, 4);
    return canvas;
}

}  // namespace

void paintRareFiles(PictureList& out) {
    Canvas w = wheel();
    out.push_back({"dopette", mappedPicture(w, 48, 16, 16, 1)});
    Canvas b = bubble();
    out.push_back({"pipette", mappedPicture(b, 64, 0, 15, 9)});
    out.push_back({"kattotex", roofTiles()});
    out.push_back({"palmap", paletteStrip()});
    Canvas c = coin();
    TgaPicture jeksi = trueColourPicture(c, 32, 2);
    jeksi.identification = "qubox coin";
    out.push_back({"jeksi", std::move(jeksi)});
}

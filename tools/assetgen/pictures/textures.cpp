// fett, g2 and pal32b. fett is the tunnel wall: 8 x 8 softly bevelled metal
// panels in shifted columns, carrying glowing slots, hexagon mesh,
// circuitry, vents and lamps, lit in bands, and seamless in both directions.
// g2 is a glossy bubble-gem tile. pal32b is the canvas the show paints over:
// swatches of the show's colour ramps.
#include <algorithm>
#include <cmath>

#include "pictures/families.h"
#include "pictures/raster.h"
#include "pictures/sdf.h"
#include "pictures/shading.h"

namespace {

constexpr int wallSize = 256;
constexpr int panel = 32;
constexpr int panelsAcross = wallSize / panel;

// Distance to the nearest edge of a hexagon grid of the given radius.
double hexEdge(double x, double y, double r) {
    const double w = r * std::sqrt(3.0);
    const double rowHeight = r * 1.5;
    double best = 1e9;
    const int row = static_cast<int>(std::floor(y / rowHeight));
    for (int j = row - 1; j <= row + 1; ++j) {
        const double offset = (j & 1) ? w * 0.5 : 0.0;
        const int col = static_cast<int>(std::floor((x - offset) / w));
        for (int i = col - 1; i <= col + 1; ++i) {
            const double cx = i * w + offset + w * 0.5, cy = j * rowHeight + r * 0.5;
            const double dx = std::abs(x - cx), dy = std::abs(y - cy);
            const double inside = std::max(dx * 0.866025 + dy * 0.5, dy);  // hexagon "radius"
            best = std::min(best, std::abs(inside - r * 0.866025));
        }
    }
    return best;
}

// The wall's panel layout. The texture's x runs along the tunnel and its y
// around it; each column of panels is shifted around by its own amount so
// that the seams between panels never line up into long lines, and the
// panel kinds are shuffled by a hash of the panel's place.
struct PanelPlace {
    int column, row;  // panel indices (row after the column's shift)
    double lx, ly;    // position inside the panel, 0..panel
};

int columnShift(int column) { return static_cast<int>(hash32(static_cast<uint32_t>(column) * 7919u + 17u) % 4u) * 8; }

PanelPlace placeOf(int x, int y) {
    const int column = x / panel;
    const int shifted = (y + columnShift(column)) % wallSize;
    return {column, shifted / panel, x % panel + 0.5, shifted % panel + 0.5};
}

int panelKind(int column, int row) {
    return static_cast<int>(hash2(column, row, 4242u) % 6u);
}

// Light around the tunnel: two soft bright bands running along it (the
// wall's y wraps once around), and each panel a little brighter or darker.
double lightAt(int y, int column, int row) {
    const double around = y / static_cast<double>(wallSize) * 6.283185307179586;
    const double bands = 0.88 + 0.6 * std::pow(0.5 + 0.5 * std::cos(2.0 * around - 0.6), 2.0);
    const double panelLevel = 0.86 + 0.22 * ((hash2(column, row, 77u) & 255u) / 255.0);
    return bands * panelLevel;
}

Rgb wallAt(int x, int y) {
    const PanelPlace at = placeOf(x, y);
    const double lx = at.lx, ly = at.ly;
    const int kind = panelKind(at.column, at.row);
    // Brushed metal: noise stretched along x, tiling over the whole wall.
    const double grain = fbm(x / 64.0, y / 4.0, 3, 4, 301u) * 0.5 + fbm(x / 32.0, y / 32.0, 2, 8, 302u) * 0.5;
    Rgb c = mix(hex(0x2E285E), hex(0x4A3E7E), 0.5 + 0.5 * grain);
    // Soft bevel: a lit lip on the upper and left edges, a shaded one on the
    // lower and right, and a shallow seam that is dark purple, not black.
    const double edge = std::min({lx, ly, panel - lx, panel - ly});
    const double lip = 1.0 - smoothstep(0.8, 3.0, edge);
    const bool upperLeft = std::min(lx, ly) <= std::min(panel - lx, panel - ly);
    c = upperLeft ? mix(c, c * 1.45 + hex(0x140E30), lip) : mix(c, c * 0.6, lip);
    if (edge < 0.9) c = mix(hex(0x1A1236), c, edge / 0.9 * 0.5);
    const double ix = lx - panel * 0.5, iy = ly - panel * 0.5;
    const double inner = sdRoundBox({ix, iy}, {0, 0}, panel * 0.5 - 4, panel * 0.5 - 4, 2.5);
    switch (kind) {
        case 0: {  // a glowing slot along the tunnel with a soft halo
            const double slot = sdRoundBox({ix, iy}, {0, 0}, 10, 1.6, 1.6);
            if (slot < 0) c = mix(hex(0xC8FFFF), hex(0x30D0FF), clamp01(-slot / 1.6));
            else c = c + hex(0x2AB8FF) * (std::exp(-slot / 3.0) * 0.55);
            break;
        }
        case 1: {  // hexagon mesh with pink glowing seams in a recess
            if (inner < 0) {
                const double e = hexEdge(lx + at.column * 3.0, ly, 4.0);
                c = c * 0.62 + hex(0xFF3C9C) * (std::exp(-e / 0.7) * 0.75 * smoothstep(0.0, 2.0, -inner));
            }
            break;
        }
        case 2: {  // circuitry: traces on a 6-texel grid with pads, softly glowing
            if (inner < 0) {
                const double gridX = lx - 4, gridY = ly - 4;
                const int gx = static_cast<int>(gridX) / 6, gy = static_cast<int>(gridY) / 6;
                const uint32_t h = hash2(gx + at.column * 8, gy + at.row * 8, 991u);
                const double fx = std::fmod(gridX, 6.0) - 3, fy = std::fmod(gridY, 6.0) - 3;
                double d = 1e9;
                if (h & 1) d = std::min(d, std::abs(fy));
                if (h & 2) d = std::min(d, std::abs(fx));
                if ((h & 12) == 12) d = std::min(d, std::hypot(fx, fy) - 1.3);
                c = c * 0.6;
                if (d < 0.7) c = mix(hex(0x90FFF0), hex(0x20B0FF), smoothstep(0.0, 0.7, d));
                else c = c + hex(0x20A8F0) * (std::exp(-(d - 0.7) / 1.1) * 0.45);
            }
            break;
        }
        case 3: {  // vent grille: slits along the tunnel, orange light behind
            if (inner < 0) {
                const double s = std::fmod(ly - 4.0 + 64.0, 4.0);
                const double slit = std::sin(s / 4.0 * 3.141592653589793);
                const Rgb hot = mix(hex(0xFF9A30), hex(0xFF3C70), clamp01((iy + 12) / 24));
                c = mix(c * 0.55, hot, slit * slit * smoothstep(0.0, 1.5, -inner));
            }
            break;
        }
        case 4: {  // a round lamp, lit from inside, in a dark ring
            const double d = std::hypot(ix, iy);
            const double glow = std::exp(-d * d / 30.0);
            c = mix(c, hex(0x0E0A24), smoothstep(7.5, 6.5, d) * smoothstep(4.5, 5.5, d));
            c = c + hex(0xB070FF) * (glow * 0.9);
            break;
        }
        default:  // a plain panel with two soft grooves across
            c = c * (1.0 - 0.35 * std::exp(-std::pow((std::abs(iy) - 6.0) / 1.0, 2.0)));
            break;
    }
    return c * lightAt(y, at.column, at.row);
}

void paintWall(PictureList& out) {
    Canvas canvas(wallSize, wallSize);
    for (int y = 0; y < wallSize; ++y)
        for (int x = 0; x < wallSize; ++x) {
            canvas.at(x, y) = wallAt(x, y);
            canvas.coverAt(x, y) = 1;
        }
    out.push_back({"fett", trueColourPicture(canvas, 24, 2)});
}

// A bubble gem: a bevelled rounded tile holding a shiny sphere, its rim
// fading into the wine colour the show fills the tile canvas with.
void paintTile(PictureList& out) {
    Canvas canvas(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Point2 p{x + 0.5, y + 0.5};
            const double d = sdRoundBox(p, {16, 16}, 16, 16, 6);
            const Vec3 n = puffyNormal([](Point2 q) { return sdRoundBox(q, {16, 16}, 16, 16, 6); }, p, 4.0);
            Rgb c = lit(mix(hex(0x2A60FF), hex(0x8A2AE0), (p.x + p.y) / 64.0), n, 30, 0.6, hex(0x40E0FF));
            // The rim fades into the canvas's wine colour (twice it, as the
            // tile is halved after loading), so the first tiles rise out of
            // the plain wine screen instead of sitting on it.
            c = mix(c, hex(0x802046), smoothstep(-3.0, -0.4, d));
            canvas.at(x, y) = c;
            canvas.coverAt(x, y) = 1;
        }
    RayScene scene;
    scene.spheres.push_back({{16, 16, 0}, 10.5, hex(0xFF7AC0), 0.05});
    renderSpheres(canvas, scene, 4);
    out.push_back({"g2", trueColourPicture(canvas, 32, 2)});
}

void paintSwatches(PictureList& out) {
    Canvas canvas(256, 256);
    const std::vector<std::vector<Rgb>> ramps = {
        {hex(0x0A0A40), hex(0x1E5AE8), hex(0x50F0FF), hex(0xFFFFFF)},
        {hex(0x200830), hex(0xB02888), hex(0xFF6A40), hex(0xFFF080)},
        {hex(0x100828), hex(0x6A1490), hex(0xFF40B0), hex(0xFFE0F0)},
        {hex(0x081818), hex(0x108070), hex(0x40F0C0), hex(0xF0FFF0)}};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int row = y / 16, col = x / 16;
            canvas.at(x, y) = ramp(ramps[static_cast<size_t>(row / 4)], ((row % 4) * 16 + col) / 63.0);
            canvas.coverAt(x, y) = 1;
        }
    // Solid swatches only: no dither, so each row packs into four runs.
    TgaPicture picture = trueColourPicture(canvas, 24, 10);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const Rgb c = canvas.at(x - x % 16, y - y % 16);
            uint8_t* p = picture.pixels.data() + (static_cast<size_t>(y) * 256 + x) * 3;
            p[0] = static_cast<uint8_t>(std::lround(clamp01(c.b) * 255));
            p[1] = static_cast<uint8_t>(std::lround(clamp01(c.g) * 255));
            p[2] = static_cast<uint8_t>(std::lround(clamp01(c.r) * 255));
        }
    out.push_back({"pal32b", std::move(picture)});
}

}  // namespace

void paintTextures(PictureList& out) {
    paintWall(out);
    paintTile(out);
    paintSwatches(out);
}

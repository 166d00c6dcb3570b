// fett, g2 and pal32b. fett is the tunnel wall: 4 x 4 bevelled metal panels,
// riveted, carrying glowing slots, hexagon mesh, circuitry and vents, and
// seamless in both directions. g2 is a glossy bubble-gem tile. pal32b is the
// canvas the show paints over: swatches of the show's colour ramps.
#include <algorithm>
#include <cmath>

#include "pictures/families.h"
#include "pictures/raster.h"
#include "pictures/sdf.h"
#include "pictures/shading.h"

namespace {

constexpr int wallSize = 256;
constexpr int panel = 64;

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

Rgb wallAt(int x, int y) {
    const int px = x / panel, py = y / panel;
    const double lx = x % panel + 0.5, ly = y % panel + 0.5;
    const int kind = (px + 2 * py + (py >> 1)) % 4;
    // Brushed metal: noise stretched along x, tiling over the whole wall.
    const double grain = fbm(x / 64.0, y / 4.0, 3, 4, 301u) * 0.5 + fbm(x / 32.0, y / 32.0, 2, 8, 302u) * 0.5;
    Rgb c = mix(hex(0x2A2456), hex(0x4A3C7A), 0.5 + 0.5 * grain);
    // Bevelled panel edges: lit top and left, dark bottom and right, a groove.
    const double edge = std::min({lx, ly, panel - lx, panel - ly});
    if (edge < 1.2)
        c = hex(0x0A0618);
    else if (edge < 4) {
        const bool lit = (ly < 4 && lx < panel - ly) || (lx < 4 && ly < panel - lx);
        c = lit ? c * 1.6 + hex(0x201840) : c * 0.55;
    }
    // Rivets in the corners.
    for (double cx : {8.0, panel - 8.0})
        for (double cy : {8.0, panel - 8.0}) {
            const double d = std::hypot(lx - cx, ly - cy);
            if (d < 3.2) {
                const Vec3 n = normalize({(lx - cx) / 3.2, (ly - cy) / 3.2, 0.8});
                const double l = std::max(dot(n, normalize({-0.5, -0.6, 0.6})), 0.0);
                c = mix(hex(0x302850), hex(0xE0D8FF), l);
                if (d > 2.6) c = hex(0x100820);
            }
        }
    if (edge < 5) return c;
    const double ix = lx - 32, iy = ly - 32;
    switch (kind) {
        case 0: {  // a glowing slot across the panel
            const double slot = sdRoundBox({ix, iy}, {0, 0}, 20, 3, 3);
            if (slot < 0) c = mix(hex(0xFFFFFF), hex(0x30E0FF), clamp01(-slot / 3.0 + 0.2));
            else c = c + hex(0x30C8FF) * (std::exp(-slot / 4.0) * 0.7);
            break;
        }
        case 1: {  // hexagon mesh with pink glowing seams
            const double e = hexEdge(lx, ly, 7.0);
            const double inner = sdRoundBox({ix, iy}, {0, 0}, 24, 24, 4);
            if (inner < 0) {
                c = c * 0.6;
                c = c + hex(0xFF3C9C) * (std::exp(-e / 0.9) * 0.9);
            }
            break;
        }
        case 2: {  // circuitry: traces on an 8-pixel grid with pads
            const int gx = static_cast<int>(lx) / 8, gy = static_cast<int>(ly) / 8;
            const uint32_t h = hash2(gx + px * 8, gy + py * 8, 991u);
            const double fx = std::fmod(lx, 8.0) - 4, fy = std::fmod(ly, 8.0) - 4;
            double d = 1e9;
            if (h & 1) d = std::min(d, std::abs(fy));        // horizontal trace
            if (h & 2) d = std::min(d, std::abs(fx));        // vertical trace
            if ((h & 12) == 12) d = std::min(d, std::hypot(fx, fy) - 1.6);  // pad
            if (gx > 0 && gy > 0 && gx < 7 && gy < 7) {
                c = c * 0.55;
                if (d < 0.9) c = mix(hex(0x80FFF0), hex(0x20B0FF), clamp01(d));
                else c = c + hex(0x20C0FF) * (std::exp(-(d - 0.9) / 1.2) * 0.45);
            }
            break;
        }
        default: {  // vent grille: horizontal slits with orange light behind
            if (std::abs(ix) < 22 && std::abs(iy) < 22) {
                const double s = std::fmod(ly - 10 + 0.0, 6.0);
                if (s < 3) c = mix(hex(0xFF8A30), hex(0xFF3C70), clamp01((iy + 22) / 44)) * (0.6 + 0.4 * std::sin(s));
                else c = c * 0.7;
            }
            break;
        }
    }
    return c;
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

// A bubble gem: a bevelled rounded tile holding a shiny sphere.
void paintTile(PictureList& out) {
    Canvas canvas(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Point2 p{x + 0.5, y + 0.5};
            const double d = sdRoundBox(p, {16, 16}, 16, 16, 6);
            const Vec3 n = puffyNormal([](Point2 q) { return sdRoundBox(q, {16, 16}, 16, 16, 6); }, p, 4.0);
            Rgb c = lit(mix(hex(0x2A60FF), hex(0x8A2AE0), (p.x + p.y) / 64.0), n, 30, 0.6, hex(0x40E0FF));
            if (d > -0.8) c = hex(0x180A40);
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

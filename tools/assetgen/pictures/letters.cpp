// z1..z7: the carousel's seven emblems, the letters S K A T E R S, each a
// thick bubble letter about three quarters of its ring's width, in a
// saturated gradient of the ring's hue with a dark outline, inside a dim
// ring; the hues run from cyan round to hot orange. The carousel adds them
// onto an echo that doubles their light, so the fill stays in mid-tones and
// only a small glint nears white. Black is nothing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pictures/families.h"
#include "pictures/raster.h"
#include "pictures/sdf.h"

namespace {

// A letter as strokes on a grid 4 units wide and 6 tall (y down); each
// polyline is a list of points, drawn as round-capped strokes.
using Polyline = std::vector<Point2>;

std::vector<Polyline> letterStrokes(char c) {
    switch (c) {
        case 's': return {{{4, 0.2}, {3.4, 0}, {0.8, 0}, {0, 0.8}, {0, 2.2}, {0.8, 3}, {3.2, 3}, {4, 3.8},
                           {4, 5.2}, {3.2, 6}, {0.6, 6}, {0, 5.8}}};
        case 'k': return {{{0, 0}, {0, 6}}, {{4, 0}, {0.4, 3.4}}, {{1.7, 2.3}, {4, 6}}};
        case 'a': return {{{0, 6}, {0, 1.6}, {1.5, 0}, {2.5, 0}, {4, 1.6}, {4, 6}}, {{0, 3.6}, {4, 3.6}}};
        case 't': return {{{-0.4, 0}, {4.4, 0}}, {{2, 0}, {2, 6}}};
        case 'e': return {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}};
        case 'r': return {{{0, 6}, {0, 0}, {3, 0}, {4, 0.9}, {4, 2.1}, {3, 3}, {0, 3}}, {{2.2, 3}, {4, 6}}};
        default: return {};
    }
}

// Distance in pixels from p to the nearest stroke skeleton.
double skeletonDistance(const std::vector<Polyline>& strokes, Point2 p) {
    double best = 1e9;
    for (const Polyline& line : strokes)
        for (size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, sdCapsule(p, line[i], line[i + 1], 0));
    return best;
}

// Light of the ring: a thin band of the hue with a faint halo both sides.
Rgb ringLight(Rgb hue, double d, double radius, double half) {
    const double band = std::exp(-std::pow((d - radius) / 1.0, 2.0));
    const double halo = std::exp(-std::abs(d - radius) / 2.5) * 0.12;
    const double edge = clamp01((half - d) / 1.5);  // nothing at the corners
    return hue * ((band * 0.5 + halo) * edge);
}

}  // namespace

void paintLetters(PictureList& out) {
    const std::string word = "skaters";
    const std::vector<Rgb> hues = {hex(0x30E0FF), hex(0x3080FF), hex(0x8040FF), hex(0xD030E0),
                                   hex(0xFF3C90), hex(0xFF6A40), hex(0xFFB020)};
    const int types[7] = {2, 10, 10, 2, 2, 10, 10};
    const int depths[7] = {24, 32, 24, 32, 24, 32, 24};
    const int size = 44;
    const double c = size * 0.5, ringRadius = 19.5;
    // Letter metrics in pixels: unit per grid step, stroke radius, outline.
    const double unit = 3.4, stroke = 3.3, outline = 1.4;
    const int samples = 4;
    for (int i = 0; i < 7; ++i) {
        const Rgb hue = hues[static_cast<size_t>(i)];
        const char letter = word[static_cast<size_t>(i)];
        std::vector<Polyline> strokes = letterStrokes(letter);
        // Centre the 4 x 6 grid on the ring.
        for (Polyline& line : strokes)
            for (Point2& q : line) q = {c + (q.x - 2) * unit, c + (q.y - 3) * unit};
        const Rgb top = mix(hue, hex(0xFFFFFF), 0.3) * 0.62;
        const Rgb bottom = hue * 0.42;
        const Rgb dark = hue * 0.06;
        const double inkTop = c - 3 * unit - stroke, inkHeight = 6 * unit + 2 * stroke;
        Canvas canvas(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                Rgb sum;
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx) {
                        const Point2 p{x + (sx + 0.5) / samples, y + (sy + 0.5) / samples};
                        const double d = skeletonDistance(strokes, p) - stroke;
                        if (d < 0) {
                            // Gradient fill, a lighter lip along the upper
                            // left of each stroke and a glint at the top.
                            const double v = clamp01((p.y - inkTop) / inkHeight);
                            Rgb fill = mix(top, bottom, v);
                            const double lip = std::exp(-std::pow((d + 1.0) / 0.6, 2.0));
                            const double ux = skeletonDistance(strokes, {p.x + 0.7, p.y + 0.7}) - stroke;
                            if (ux > d) fill = fill + hue * (0.25 * lip);  // the upper-left side
                            sum = sum + fill;
                        } else if (d < outline) {
                            sum = sum + dark;
                        } else {
                            sum = sum + ringLight(hue, std::hypot(p.x - c, p.y - c), ringRadius, c);
                        }
                    }
                canvas.at(x, y) = sum * (1.0 / (samples * samples));
                canvas.coverAt(x, y) = 1;
            }
        // One small glint near white on the upper-left-most skeleton point.
        Point2 g = strokes.front().front();
        for (const Polyline& line : strokes)
            for (const Point2& q : line)
                if (q.x + q.y < g.x + g.y) g = q;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double r = std::hypot(x + 0.5 - (g.x + 0.6), y + 0.5 - (g.y + 0.6));
                const double k = clamp01(1.6 - r);
                if (k > 0 && skeletonDistance(strokes, {x + 0.5, y + 0.5}) < stroke)
                    canvas.at(x, y) = mix(canvas.at(x, y), mix(hue, hex(0xFFFFFF), 0.6), k * 0.7);
            }
        const char name[3] = {'z', static_cast<char>('1' + i), 0};
        out.push_back({name, lightPicture(canvas, depths[i], types[i])});
    }
}

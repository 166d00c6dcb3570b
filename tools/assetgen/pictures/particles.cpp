// aa1..aa4, ab1..ab4, ac1..ac4: the swarm's particles in three colour
// families (hot orange, pink, azure), each as a lit disc, a four-pointed
// sparkle, a halo ring and a small dot. They are added to the screen after
// being divided by 4, hundreds on top of each other, so every family has one
// strong channel and keeps the others low: a pile saturates its strong
// channels and keeps its hue instead of turning white. Shapes are filled
// soft discs with a brighter rim and a full-strength core of 3-4 pixels;
// the sparkle's rays fade out before the picture's edge.
#include <algorithm>
#include <cmath>
#include <string>

#include "pictures/families.h"
#include "pictures/raster.h"

namespace {

// The family's light at strength v (0..1 and a little more for the core):
// the hue scaled by v, with a touch of white that only the core reaches.
Rgb light(Rgb hue, double v, double white) {
    const Rgb pale = {1 - hue.r, 1 - hue.g, 1 - hue.b};
    return (hue + pale * white) * v;
}

// Coverage of a disc of radius r at distance d, soft over about a pixel.
double discEdge(double d, double r) { return clamp01(r - d + 0.5); }

// The core: full strength within `radius` pixels of the centre, falling off
// over one more pixel.
double core(double d, double radius) { return clamp01(radius + 1.0 - d); }

// A filled disc: dim body, brighter rim just inside the edge, bright core.
Canvas litDisc(Rgb hue, int size, double body, double rim, double coreRadius) {
    Canvas canvas(size, size);
    const double c = size * 0.5, r = size * 0.5 - 1.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
            const double edge = discEdge(d, r);
            const double ring = std::exp(-std::pow((d - (r - 1.2)) / 1.1, 2.0));
            // The body brightens toward the rim, like a glowing bubble.
            const double inner = body * (0.8 + 0.2 * clamp01(d / r));
            const double k = core(d, coreRadius);
            const double v = std::max(inner + rim * ring, 0.0) * edge;
            canvas.at(x, y) = light(hue, std::max(v, k), 0.1 * k);
            canvas.coverAt(x, y) = 1;
        }
    return canvas;
}

// Four rays from a bright core, fading out well before the picture's edge,
// over a faint disc.
Canvas sparkle(Rgb hue, int size) {
    Canvas canvas(size, size);
    const double c = size * 0.5, reach = size * 0.5 - 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = std::abs(x + 0.5 - c), dy = std::abs(y + 0.5 - c);
            const double d = std::hypot(dx, dy);
            auto ray = [&](double along, double across) {
                const double fade = clamp01(1 - along / reach);
                return std::exp(-across * across / 1.4) * fade;
            };
            const double rays = std::max(ray(dx, dy), ray(dy, dx));
            const double glow = 0.75 * discEdge(d, size * 0.5 - 1.5) * (0.7 + 0.3 * clamp01(1 - d / reach));
            const double k = core(d, 1.6);
            const double v = std::max(glow + rays * 0.8, k);
            canvas.at(x, y) = light(hue, v, 0.1 * k);
            canvas.coverAt(x, y) = 1;
        }
    return canvas;
}

// A halo ring: a bright band with a dim fill inside and a small core.
Canvas ring(Rgb hue, int size) {
    Canvas canvas(size, size);
    const double c = size * 0.5, r = size * 0.5 - 2.5;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
            const double band = std::exp(-std::pow((d - r) / 1.2, 2.0));
            const double fill = d < r ? 0.8 : 0.0;
            const double k = core(d, 1.2);
            const double v = std::max(band + fill * discEdge(d, r), k) * discEdge(d, size * 0.5 - 0.5);
            canvas.at(x, y) = light(hue, v, 0.1 * k);
            canvas.coverAt(x, y) = 1;
        }
    return canvas;
}

}  // namespace

void paintParticles(PictureList& out) {
    // One strong channel per family, the others low.
    const struct {
        char family;
        Rgb hue;
        int depth[4];
        int type[4];
    } families[] = {{'a', {1.0, 0.16, 0.12}, {24, 24, 32, 24}, {2, 10, 2, 10}},
                    {'b', {1.0, 0.0, 0.9}, {32, 32, 24, 32}, {10, 2, 10, 2}},
                    {'c', {0.45, 0.03, 1.0}, {24, 32, 24, 32}, {10, 10, 2, 2}}};
    // aa1 also flies in the finale's ribbon, alone and in hundreds: it is a
    // smaller disc in a warmer, golden orange, being one picture in twelve
    // in the swarm's pile.
    const Rgb golden = {1.0, 0.45, 0.08};
    for (const auto& f : families) {
        Canvas shapes[4] = {f.family == 'a' ? litDisc(golden, 16, 0.95, 0.3, 1.5) : litDisc(f.hue, 20, 0.95, 0.3, 1.5), sparkle(f.hue, 24), ring(f.hue, 24),
                            litDisc(f.hue, 24, 0.95, 0.3, 1.8)};
        for (int i = 0; i < 4; ++i) {
            const char name[4] = {'a', f.family, static_cast<char>('1' + i), 0};
            out.push_back({name, lightPicture(shapes[i], f.depth[i], f.type[i])});
        }
    }
}

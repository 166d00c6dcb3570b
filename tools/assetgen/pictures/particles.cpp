// aa1..aa4, ab1..ab4, ac1..ac4: the swarm's particles in three colour
// families (hot orange, pink, cyan), each as a shiny glowing ball, a
// four-pointed sparkle, a halo ring and a soft dot. They are added to the
// screen after being divided by 4, so they are painted bright.
#include <cmath>
#include <string>

#include "pictures/families.h"
#include "pictures/raster.h"
#include "pictures/shading.h"

namespace {

Canvas glowBall(Rgb hue, int size) {
    Canvas canvas(size, size);
    const double c = size * 0.5, r = size * 0.26;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
            const double halo = std::exp(-std::max(d - r, 0.0) / (size * 0.09)) * clamp01((c - d) / 2.0);
            canvas.at(x, y) = hue * (halo * 0.9);
            canvas.coverAt(x, y) = 1;
        }
    RayScene scene;
    scene.spheres.push_back({{c, c, 0}, r, mix(hue, hex(0xFFFFFF), 0.2), 0.2});
    Canvas ball(size, size);
    renderSpheres(ball, scene, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (ball.coverAt(x, y) > 0) canvas.blend(x, y, ball.at(x, y) * 1.3, ball.coverAt(x, y));
    return canvas;
}

Canvas sparkle(Rgb hue, int size) {
    Canvas canvas(size, size);
    const double c = size * 0.5;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = std::abs(x + 0.5 - c), dy = std::abs(y + 0.5 - c);
            const double d = std::hypot(dx, dy);
            const double rays = std::exp(-dx * 0.9) * std::exp(-dy / (size * 0.28)) +
                                std::exp(-dy * 0.9) * std::exp(-dx / (size * 0.28));
            const double core = std::exp(-d * d / 6.0);
            const double fade = clamp01((c - d) / 2.5 + 0.6) * clamp01((c - std::max(dx, dy)) / 1.5);
            canvas.at(x, y) = (mix(hue, hex(0xFFFFFF), 0.3) * (rays * 1.4) + hex(0xFFFFFF) * core) * fade;
            canvas.coverAt(x, y) = 1;
        }
    return canvas;
}

Canvas ring(Rgb hue, int size) {
    Canvas canvas(size, size);
    const double c = size * 0.5, r = size * 0.34;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
            const double band = std::exp(-std::pow((d - r) / 1.3, 2.0));
            const double halo = std::exp(-std::abs(d - r) / 2.2) * 0.5 * clamp01((c - d) / 1.5);
            canvas.at(x, y) = mix(hue, hex(0xFFFFFF), 0.45) * band + hue * halo;
            canvas.coverAt(x, y) = 1;
        }
    return canvas;
}

Canvas softDot(Rgb hue, int size) {
    Canvas canvas(size, size);
    const double c = size * 0.5;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
            const double v = d >= 1 ? 0 : std::pow(1 - d * d, 2.2);
            canvas.at(x, y) = mix(hue, hex(0xFFFFFF), v * v * 0.6) * (v * 1.1);
            canvas.coverAt(x, y) = 1;
        }
    return canvas;
}

}  // namespace

void paintParticles(PictureList& out) {
    const struct {
        char family;
        Rgb hue;
        int depth[4];
        int type[4];
    } families[] = {{'a', hex(0xFF8A20), {24, 24, 32, 24}, {2, 10, 2, 10}},
                    {'b', hex(0xFF3CB0), {32, 32, 24, 32}, {10, 2, 10, 2}},
                    {'c', hex(0x30E0FF), {24, 32, 24, 32}, {10, 10, 2, 2}}};
    for (const auto& f : families) {
        Canvas shapes[4] = {glowBall(f.hue, 16), sparkle(f.hue, 24), ring(f.hue, 20), softDot(f.hue, 12)};
        for (int i = 0; i < 4; ++i) {
            const char name[4] = {'a', f.family, static_cast<char>('1' + i), 0};
            out.push_back({name, lightPicture(shapes[i], f.depth[i], f.type[i])});
        }
    }
}

// krp: the sliding picture, a skateboard deck standing upright and seen from
// below: a sunset print with flames and the crew's name running up the
// board in chrome, two trucks with cyan wheels. Around it all is zero.
#include <algorithm>
#include <cmath>

#include "pictures/families.h"
#include "pictures/raster.h"
#include "pictures/sdf.h"
#include "pictures/shading.h"
#include "pictures/text_paint.h"

namespace {

constexpr int width = 168;
constexpr int height = 200;
constexpr double tilt = 0.07;           // radians, clockwise
constexpr double halfLength = 94.0;
constexpr double halfWidth = 33.0;

// Deck-local coordinates: u across (left -), v along (up -), centre 0.
Point2 toDeck(double x, double y) {
    const double dx = x - width * 0.5, dy = y - height * 0.5;
    const double c = std::cos(tilt), s = std::sin(tilt);
    return {dx * c + dy * s, -dx * s + dy * c};
}

double deckShape(Point2 q) {
    // Popsicle outline: a stadium whose ends narrow a little.
    const double narrowing = 1.0 - 0.1 * smoothstep(60, halfLength, std::abs(q.y));
    return sdRoundBox({q.x / narrowing, q.y}, {0, 0}, halfWidth, halfLength, halfWidth * 0.98);
}

// The print on the deck's underside.
Rgb printAt(Point2 q, const TextShape& name) {
    const double v = (q.y + halfLength) / (2 * halfLength);  // 0 nose .. 1 tail
    Rgb c = ramp({hex(0x14083C), hex(0x3A1070), hex(0xA0207A), hex(0xFF4A60), hex(0xFF9A30)}, v);
    // Rays from a sun behind the name.
    const double angle = std::atan2(q.x, q.y - 10);
    if (std::fmod(angle * 12.0 / 3.14159265 + 24.0, 2.0) < 1.0) c = c * 1.18;
    // Flames rising from the tail.
    const double n = fbm(q.x / 14.0, q.y / 22.0 + 3.0, 4, 0, 77u);
    const double flame = smoothstep(0.25, 0.05, (1 - v) * 1.6 - n * 0.55 - 0.05 * std::cos(q.x * 0.3));
    c = mix(c, ramp({hex(0xFF3A20), hex(0xFFA020), hex(0xFFF0A0)}, clamp01(flame * 1.3 - 0.2)), flame * 0.9);
    // Stars near the nose.
    const double sparkle = hash2(static_cast<int>(std::floor(q.x / 3)), static_cast<int>(std::floor(q.y / 3)), 5u) / 4294967295.0;
    if (v < 0.35 && sparkle > 0.97) c = c + hex(0xC0E8FF) * (0.7 * (1 - v / 0.35));
    // The name, running up the board.
    const Nearest near = nearestStroke(name, -q.y, q.x, name.radius + 3);
    const double d = near.distance - name.radius;
    if (d < 0) {
        // Turned back into deck space: text x runs up the deck, text y across it.
        return chromeTube(near.dy, -near.dx, name.radius, hex(0xFFFFFF), 0.3);
    }
    if (d < 1.8) return hex(0x180628);
    if (d < 5) c = c + hex(0x40E0FF) * (0.5 * (1 - (d - 1.8) / 3.2));
    return c;
}

Rgb truckAt(Point2 q, double axleV, bool* covered) {
    *covered = true;
    // Wheels beyond the deck edges: upright rounded cylinders.
    for (double side : {-1.0, 1.0}) {
        const Point2 centre{side * 44.0, axleV};
        const double d = sdRoundBox(q, centre, 8, 11, 4);
        if (d < 0) {
            const double across = (q.y - axleV) / 11.0;
            const Vec3 n = normalize({0, across, std::sqrt(std::max(1 - across * across, 0.05))});
            const double light = 0.45 + 0.6 * std::max(dot(n, normalize({-0.3, -0.8, 0.6})), 0.0);
            Rgb c = hex(0x30E8E0) * light;
            if (std::abs(q.x - centre.x) < 2.2) c = c * 0.7;  // bearing groove
            if (d > -1.2) c = hex(0x0C3040);
            return c;
        }
    }
    // Hanger and axle.
    const double axle = sdCapsule(q, {-40, axleV}, {40, axleV}, 2.2);
    const double hanger = sdRoundBox(q, {0, axleV}, 26, 5, 4);
    const double base = sdRoundBox(q, {0, axleV + (axleV < 0 ? 9 : -9)}, 15, 8, 2);
    const double kingpin = sdCircle(q, {0, axleV + (axleV < 0 ? 4 : -4)}, 3.2);
    auto metal = [&](double d, double bright) {
        const double shade = 0.55 + 0.45 * std::cos((q.y - axleV) * 0.35);
        Rgb c = mix(hex(0x6070A0), hex(0xE8F0FF), shade * bright);
        if (d > -1.0) c = hex(0x141030);
        return c;
    };
    if (kingpin < 0) return metal(kingpin, 1.0);
    if (hanger < 0) return metal(hanger, 0.9);
    if (axle < 0) return metal(axle, 1.0);
    if (base < 0) return metal(base, 0.7);
    *covered = false;
    return {};
}

}  // namespace

void paintDeck(PictureList& out) {
    Canvas canvas(width, height);
    // The name in deck coordinates, laid along the board (reads bottom to top).
    const TextShape name = layoutCentred("qubox", 0, -9.2, 2.2, 1.1, 0.8);
    const int samples = 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb sum;
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const Point2 q = toDeck(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples);
                    bool hit = false;
                    for (double axleV : {-62.0, 62.0}) {
                        if (hit) break;
                        const Rgb t = truckAt(q, axleV, &hit);
                        if (hit) sum = sum + t;
                    }
                    if (hit) {
                        ++covered;
                        continue;
                    }
                    const double d = deckShape(q);
                    if (d >= 0) continue;
                    Rgb c;
                    if (d > -1.2)
                        c = hex(0x1A0828);                       // outline
                    else if (d > -3.2)
                        c = mix(hex(0xE8C088), hex(0xA07048), std::fmod(-d, 1.0));  // plywood edge
                    else
                        c = printAt(q, name);
                    sum = sum + c;
                    ++covered;
                }
            if (covered > 0)
                canvas.blend(x, y, sum * (1.0 / covered), static_cast<double>(covered) / (samples * samples));
        }
    out.push_back({"krp", trueColourPicture(canvas, 24, 10)});
}

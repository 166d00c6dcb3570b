// digi: the title card. A night sky of purple plasma clouds and stars over a
// glowing grid floor, a striped sunset sun on the horizon, the crew's logo
// "qubox" in chrome with a cyan glow, "presents" and the show's name.
#include <algorithm>
#include <cmath>

#include "pictures/families.h"
#include "pictures/raster.h"
#include "pictures/shading.h"
#include "pictures/text_paint.h"

namespace {

constexpr int width = 320;
constexpr int height = 200;
constexpr double horizon = 132;

Rgb skyAt(double x, double y) {
    const double t = y / horizon;
    Rgb c = ramp({hex(0x05041A), hex(0x0E0A38), hex(0x2A0E58), hex(0x5A1466), hex(0x9A2C6A)}, t);
    // Plasma clouds: two octaves of noise folded into magenta and blue wisps.
    const double n1 = fbm(x / 90.0, y / 60.0, 4, 0, 11u);
    const double n2 = fbm(x / 45.0 + 7.3, y / 30.0, 3, 0, 23u);
    const double plasma = std::sin(x * 0.035 + n1 * 4.0) * std::cos(y * 0.05 - n2 * 3.0);
    const double cloud = clamp01(0.55 + 0.9 * n1) * (0.5 + 0.5 * plasma);
    c = c + mix(hex(0x1830A0), hex(0xB02888), clamp01(0.5 + n2)) * (cloud * 0.35 * (0.4 + 0.6 * t));
    return c;
}

Rgb floorAt(double x, double y) {
    const double depth = 36.0 / (y - horizon + 0.6);         // distance into the floor
    const double worldX = (x - 160.0) * depth / 36.0 * 1.6;
    const double lineX = std::abs(worldX - std::round(worldX));
    const double worldZ = depth * 1.0 + 0.35;
    const double lineZ = std::abs(worldZ - std::round(worldZ));
    // Line widths in world units grow with distance so lines stay a pixel wide.
    const double footprint = depth / 36.0 * 1.6;
    const double gx = clamp01(1.0 - lineX / (footprint * 1.1)) * smoothstep(2.0, 5.0, 1.0 / footprint);
    const double spacing = 36.0 / (depth * depth);           // pixels between cross lines
    const double gz = clamp01(1.0 - lineZ / (depth * depth / 36.0 * 1.2)) * smoothstep(1.5, 5.0, spacing);
    const double fog = clamp01((y - horizon) / 68.0);
    Rgb c = mix(hex(0x3A0C50), hex(0x12062A), fog);
    const Rgb lineColour = mix(hex(0xFF4FA8), hex(0x30E0FF), fog);
    c = c + lineColour * (std::max(gx, gz) * (0.35 + 0.75 * fog));
    // Horizon glow.
    c = c + hex(0xFF6A3A) * std::exp(-(y - horizon) / 5.0) * 0.8;
    return c;
}

void paintBackground(Canvas& canvas) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb sum;
            for (int s = 0; s < 4; ++s) {
                const double px = x + 0.25 + 0.5 * (s & 1), py = y + 0.25 + 0.5 * (s >> 1);
                sum = sum + (py < horizon ? skyAt(px, py) : floorAt(px, py));
            }
            canvas.at(x, y) = sum * 0.25;
            canvas.coverAt(x, y) = 1;
        }
    // Stars: small points with a soft halo, fewer near the horizon.
    Rng rng(0x5EED0001u);
    for (int i = 0; i < 170; ++i) {
        const double sx = rng.range(0, width), sy = rng.range(0, horizon - 6);
        const double bright = std::pow(rng.uniform(), 2.2) * (1.0 - sy / horizon * 0.7);
        const Rgb tint = mix(hex(0xA0D8FF), hex(0xFFD0F0), rng.uniform());
        const int size = bright > 0.5 ? 2 : 1;
        for (int dy = -size; dy <= size; ++dy)
            for (int dx = -size; dx <= size; ++dx) {
                const int px = static_cast<int>(sx) + dx, py = static_cast<int>(sy) + dy;
                const double d = std::hypot(px + 0.5 - sx, py + 0.5 - sy);
                const double a = bright * std::exp(-d * d * 1.6);
                if (px >= 0 && px < width && py >= 0 && py < height) canvas.add(px, py, tint * a, 1);
            }
    }
}

// A sunset sun sitting on the horizon: orange to pink, cut by widening gaps.
void paintSun(Canvas& canvas) {
    const double cx = 160, cy = horizon - 4, radius = 58;
    for (int y = static_cast<int>(cy - radius - 20); y < horizon; ++y)
        for (int x = static_cast<int>(cx - radius - 20); x < cx + radius + 20; ++x) {
            if (x < 0 || y < 0 || x >= width) continue;
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const double glow = std::exp(-std::max(d - radius, 0.0) / 10.0) * 0.5;
            canvas.add(x, y, hex(0xFF3C78) * (glow * (d > radius ? 1.0 : 0.0)), 1);
            const double v = (y + 0.5 - (cy - radius)) / radius;  // 0 top .. 1 centre
            const double edge = clamp01(radius - d + 0.5);
            // Gaps widen toward the bottom: bands of period 7 px.
            const double phase = std::fmod(y + 0.5 - (cy - radius * 0.35), 7.0);
            const double gap = v > 0.6 ? clamp01((v - 0.6) * 9.0) : 0.0;
            const double inBand = phase < 0 ? 1.0 : clamp01((phase - gap * 4.0) * 2.0);
            const double a = edge * (v > 0.6 ? inBand : 1.0);
            if (a > 0) canvas.blend(x, y, ramp({hex(0xFFF080), hex(0xFFA030), hex(0xFF4A60), hex(0xE0208C)}, v * 0.55), a);
        }
}

}  // namespace

void paintTitle(PictureList& out) {
    Canvas canvas(width, height);
    paintBackground(canvas);
    paintSun(canvas);

    TextStyle logo;
    logo.chrome = true;
    logo.outline = 2.0;
    logo.outlineColour = hex(0x140626);
    logo.glow = 5.0;
    logo.glowColour = hex(0x30D8FF);
    logo.glowStrength = 0.9;
    logo.shadowX = 4;
    logo.shadowY = 5;
    logo.shadowAlpha = 0.55;
    paintText(canvas, layoutCentred("qubox", 160, 16, 7.6, 1.15, 1.0), logo);

    TextStyle small;
    small.chrome = false;
    small.gradient = {hex(0xE8FFFF), hex(0x60E8FF), hex(0x2890FF)};
    small.outline = 1.2;
    small.outlineColour = hex(0x10062A);
    small.glow = 3.0;
    small.glowColour = hex(0xFF3CA0);
    small.glowStrength = 0.7;
    paintText(canvas, layoutCentred("presents", 160, 88, 1.35, 1.0, 1.0), small);

    TextStyle name;
    name.chrome = false;
    name.gradient = {hex(0xFFF8B0), hex(0xFFC040), hex(0xFF7030), hex(0xF03080)};
    name.outline = 1.8;
    name.outlineColour = hex(0x1A0630);
    name.shadowX = 2;
    name.shadowY = 3;
    name.shadowAlpha = 0.7;
    name.glow = 4.0;
    name.glowColour = hex(0xFF2E88);
    name.glowStrength = 0.6;
    paintText(canvas, layoutCentred("concrete surf", 160, 106, 2.7, 1.05, 1.0), name);

    TgaPicture picture = trueColourPicture(canvas, 24, 10);
    picture.identification = "qubox title";
    out.push_back({"digi", std::move(picture)});
}

// teksto: the credits panel that scrolls up over the bobs: a neon frame with
// a chrome "credits" heading and the crew's names; the inside is left black,
// which the show treats as see-through.
#include <cmath>

#include "pictures/families.h"
#include "pictures/raster.h"
#include "pictures/sdf.h"
#include "pictures/text_paint.h"

namespace {

constexpr int width = 320;
constexpr int height = 156;

void paintFrame(Canvas& canvas) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Point2 p{x + 0.5, y + 0.5};
            const double d = sdRoundBox(p, {160, height * 0.5}, 154, height * 0.5 - 4, 14);
            const double band = std::abs(d + 2.0);
            // Neon tube: cyan on top turning pink at the bottom, glowing inwards.
            const Rgb neon = mix(hex(0x40F0FF), hex(0xFF40B0), clamp01((p.y - 10) / (height - 20.0)));
            const double tube = clamp01(1.8 - band);
            const double glow = d < 0 ? std::exp(d / 3.5) * 0.45 : 0.0;
            Rgb c = mix(neon, hex(0xFFFFFF), 0.5 * clamp01(1.0 - band)) * tube + neon * glow;
            // The heading bar: a purple band under the title.
            const double bar = sdRoundBox(p, {160, 24}, 90, 15, 10);
            if (bar < 0) c = c + mix(hex(0x4A1478), hex(0x1C0A50), clamp01((p.y - 9) / 30.0)) * clamp01(-bar);
            if (c.r + c.g + c.b > 0.004) canvas.blend(x, y, c, 1.0);
        }
}

}  // namespace

void paintCredits(PictureList& out) {
    Canvas canvas(width, height);
    paintFrame(canvas);

    TextStyle heading;
    heading.chrome = true;
    heading.outline = 1.5;
    heading.outlineColour = hex(0x12041E);
    paintText(canvas, layoutCentred("credits", 160, 11, 2.7, 1.1, 1.0), heading);

    TextStyle role;
    role.chrome = false;
    role.gradient = {hex(0xE0FFFF), hex(0x40E0FF), hex(0x2A7CFF)};
    role.outline = 1.3;
    role.outlineColour = hex(0x0C0620);
    TextStyle name = role;
    name.gradient = {hex(0xFFFFD0), hex(0xFFC040), hex(0xFF6A40), hex(0xF03C90)};

    const struct {
        const char* role;
        const char* name;
    } lines[] = {{"code", "kuutio"}, {"music", "zumma"}, {"graphics", "pixelvoid"}, {"riding", "qubox crew"}};
    double y = 50;
    for (const auto& line : lines) {
        paintText(canvas, layoutText(line.role, 22, y, 1.45, 1.0, 1.0), role);
        const double w = textWidth(line.name, 1.45, 1.0, 1.0);
        paintText(canvas, layoutText(line.name, 298 - w, y, 1.45, 1.0, 1.0), name);
        // Dotted leader between the two.
        const double from = 22 + textWidth(line.role, 1.45, 1.0, 1.0) + 8, to = 298 - w - 8;
        for (double x = from; x < to; x += 6)
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    canvas.blend(static_cast<int>(x) + dx, static_cast<int>(y + 8) + dy, hex(0x8060C0), 1.0);
        y += 22;
    }
    TgaPicture picture = trueColourPicture(canvas, 24, 10);
    out.push_back({"teksto", std::move(picture)});
}

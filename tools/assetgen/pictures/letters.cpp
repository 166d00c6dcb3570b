// z1..z7: the carousel's seven emblems, the letters of "skaters" in chrome,
// each on a glowing ring of its own hue, from cyan round to hot orange.
// Drawn additively by the show, so black is nothing.
#include <cmath>
#include <string>

#include "pictures/families.h"
#include "pictures/raster.h"
#include "pictures/text_paint.h"

void paintLetters(PictureList& out) {
    const std::string word = "skaters";
    const std::vector<Rgb> hues = {hex(0x30E0FF), hex(0x3080FF), hex(0x8040FF), hex(0xD030E0),
                                   hex(0xFF3C90), hex(0xFF6A40), hex(0xFFB020)};
    const int types[7] = {2, 10, 10, 2, 2, 10, 10};
    const int depths[7] = {24, 32, 24, 32, 24, 32, 24};
    const int size = 42;
    for (int i = 0; i < 7; ++i) {
        Canvas canvas(size, size);
        const Rgb hue = hues[static_cast<size_t>(i)];
        // The ring: a thin bright band with a soft halo on both sides.
        const double c = (size - 1) * 0.5 + 0.5, radius = 18.0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
                const double band = std::exp(-std::pow((d - radius) / 1.2, 2.0));
                const double halo = std::exp(-std::abs(d - radius) / 3.0) * 0.35;
                const double fill = d < radius ? 0.12 * (1 - d / radius) : 0.0;
                const double edge = clamp01((size * 0.5 - d) / 2.0);  // nothing at the corners
                const Rgb light = (mix(hue, hex(0xFFFFFF), 0.35) * band + hue * (halo + fill)) * edge;
                canvas.at(x, y) = light;
                canvas.coverAt(x, y) = 1;
            }
        TextStyle style;
        style.chrome = true;
        style.tint = mix(hex(0xFFFFFF), hue, 0.4);
        style.outline = 1.0;
        style.outlineColour = hue * 0.25;
        const std::string letter(1, word[static_cast<size_t>(i)]);
        paintText(canvas, layoutCentred(letter, c, c - 14.4, 3.6, 1.0, 1.0), style, 4);
        const char name[3] = {'z', static_cast<char>('1' + i), 0};
        out.push_back({name, lightPicture(canvas, depths[i], types[i])});
    }
}

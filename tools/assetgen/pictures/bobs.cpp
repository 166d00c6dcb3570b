// p1..p5 and o1..o5: the glow bobs and their cores. Their pixels are amounts
// summed into an intensity buffer (0 adds nothing): glows reach about 7 in
// the centre with a soft round falloff, cores about 17. p1's colour map is
// the ramp the show colours the summed intensities 1..24 with: indigo and
// violet, blue, cyan, and white only at the top.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "pictures/families.h"
#include "pictures/raster.h"

namespace {

// Amount picture of a round bob: peak at the centre, `power` shapes the
// falloff (larger is tighter), values rounded to integers.
std::vector<uint8_t> roundBob(int size, double peak, double power, double squash) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size, 0);
    const double centre = (size - 1) * 0.5, radius = size * 0.5;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = (x - centre) / radius, dy = (y - centre) / radius * squash;
            const double r2 = dx * dx + dy * dy;
            const double falloff = r2 >= 1 ? 0 : std::pow(1 - r2, power);
            pixels[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(std::lround(peak * falloff));
        }
    return pixels;
}

std::vector<uint32_t> glowRamp() {
    // Key entries, linear in between: indigo to violet at the low end,
    // saturated blue to cyan in the middle, white only at the top two.
    const struct {
        int index;
        uint32_t rgb;
    } keys[] = {{1, 0x140838}, {6, 0x5A1CB0}, {11, 0x3438F0}, {16, 0x1E8CFF},
                {21, 0x40F0FF}, {22, 0xA0FFFF}, {23, 0xF4FFFF}, {24, 0xFFFFFF}};
    std::vector<uint32_t> map(32, 0xFFFFFF);
    map[0] = 0;
    for (size_t k = 0; k + 1 < std::size(keys); ++k) {
        const Rgb a = hex(keys[k].rgb), b = hex(keys[k + 1].rgb);
        for (int i = keys[k].index; i <= keys[k + 1].index; ++i) {
            const Rgb c = mix(a, b, static_cast<double>(i - keys[k].index) / (keys[k + 1].index - keys[k].index));
            auto byte = [](double v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255.0)); };
            map[static_cast<size_t>(i)] = (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
        }
    }
    return map;
}

TgaPicture amountPicture(int size, std::vector<uint8_t> pixels, int imageType) {
    TgaPicture p;
    p.imageType = imageType;
    p.width = size;
    p.height = size;
    p.depth = 8;
    p.pixels = std::move(pixels);
    return p;
}

}  // namespace

void paintBobs(PictureList& out) {
    struct Bob {
        const char* name;
        int size;
        double peak, power, squash;
        int imageType;
    };
    // Glows grow with the orbit radius of their kind; p5 is a spare, wider one.
    const Bob glows[] = {{"p1", 12, 7.4, 1.6, 1.0, 1}, {"p2", 14, 7.4, 1.8, 1.0, 3},
                         {"p3", 16, 7.4, 2.0, 1.0, 11}, {"p4", 20, 7.4, 2.3, 1.0, 3},
                         {"p5", 18, 7.4, 1.2, 1.0, 11}};
    const Bob cores[] = {{"o1", 10, 17.4, 2.4, 1.0, 3}, {"o2", 10, 17.4, 2.1, 1.0, 11},
                         {"o3", 12, 17.4, 2.5, 1.0, 3}, {"o4", 16, 17.4, 3.4, 1.0, 11},
                         {"o5", 14, 17.4, 2.8, 1.0, 3}};
    for (const Bob& b : glows) {
        TgaPicture p = amountPicture(b.size, roundBob(b.size, b.peak, b.power, b.squash), b.imageType);
        if (std::string(b.name) == "p1") {
            p.colourMap = glowRamp();
            p.colourMapBits = 24;
        }
        out.push_back({b.name, std::move(p)});
    }
    for (const Bob& b : cores)
        out.push_back({b.name, amountPicture(b.size, roundBob(b.size, b.peak, b.power, b.squash), b.imageType)});
}

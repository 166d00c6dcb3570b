// bobfinal: the arcade start-screen overlay in three bands. Rows 0-132: the
// crew's logo in fat bubbly letters with floating bubbles; rows 133-163: a
// "push start button" strip; rows 164-199: a hi-score and credit strip.
// Index 0 is see-through, index 20 the drop shadow under every shape.
#include <algorithm>
#include <cmath>

#include "pictures/families.h"
#include "pictures/quantise.h"
#include "pictures/raster.h"
#include "pictures/sdf.h"
#include "pictures/text_paint.h"

namespace {

constexpr int width = 320;
constexpr int height = 200;
// Index 0 is what mapToPalette gives every pixel covered less than half; index 20 is kept out of
// the shape palette, so it only ever appears where the shadow pass below puts it.
constexpr uint8_t clearIndex = 0;
constexpr uint8_t shadowIndex = 20;

// Renders the seven spheres onto a separate canvas, then blends only the pixels they cover onto
// the main canvas by their coverage. This keeps the anti-aliased sphere edges partial and leaves
// everything else untouched. It runs first so the logo and text land on top of the bubbles.
void paintBubbles(Canvas& canvas) {
    RayScene scene;
    const struct {
        double x, y, r;
        uint32_t colour;
    } bubbles[] = {{22, 30, 11, 0x40E0FF}, {298, 24, 9, 0xFF5AB0}, {34, 104, 7, 0xFFB040},
                   {290, 100, 12, 0x40E0FF}, {12, 70, 5, 0xFF5AB0}, {308, 64, 6, 0xFFE070},
                   {160, 8, 5, 0x80F0FF}};
    for (const auto& b : bubbles) scene.spheres.push_back({{b.x, b.y, 0}, b.r, hex(b.colour), 0.3});
    Canvas balls(width, height);
    renderSpheres(balls, scene, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (balls.coverAt(x, y) > 0) canvas.blend(x, y, balls.at(x, y), balls.coverAt(x, y));
}

// A rounded strip with a horizontal gradient, its edge lit on top.
void paintStrip(Canvas& canvas, double top, double bottom, double left, double right, Rgb a, Rgb b) {
    // Centre and half extents of the strip. For rows 137..159 this gives cy 148 and hy 11, so the
    // corner radius hy * 0.9 = 9.9 makes the ends nearly round.
    const double cy = (top + bottom) * 0.5, hy = (bottom - top) * 0.5;
    const double cx = (left + right) * 0.5, hx = (right - left) * 0.5;
    // Scans the box plus a 2-pixel margin so the dark rim just outside the edge, where d reaches
    // 1.5, is painted too.
    for (int y = static_cast<int>(top) - 2; y <= static_cast<int>(bottom) + 2; ++y)
        for (int x = static_cast<int>(left) - 2; x <= static_cast<int>(right) + 2; ++x) {
            const Point2 p{x + 0.5, y + 0.5};
            const double d = sdRoundBox(p, {cx, cy}, hx, hy, hy * 0.9);
            if (d > 1.5) continue;
            // Hue runs from a at the left end to b at the right; the next line scales brightness
            // from 1.15 at the top down to 0.65 at the bottom.
            Rgb c = mix(a, b, clamp01((p.x - left) / (right - left)));
            c = c * (1.15 - 0.5 * clamp01((p.y - top) / (bottom - top)));
            // Scanline stripes give the strip an arcade-monitor feel.
            if ((y & 1) == 1) c = c * 0.82;
            // Inside the edge (-1.5 < d < 0) the colour becomes 60% white as a lit lip; just
            // outside (0 <= d <= 1.5) it becomes the dark border colour.
            if (d > -1.5) c = d < 0 ? mix(hex(0xFFFFFF), c, 0.4) : hex(0x1A0630);
            // Coverage is full up to d = 0.5 and fades to 0 at d = 1.5, where the skip above
            // begins.
            canvas.blend(x, y, c, clamp01(1.5 - d));
        }
}

}  // namespace

void paintOverlay(PictureList& out) {
    Canvas canvas(width, height);
    paintBubbles(canvas);

    TextStyle logo;
    logo.chrome = false;
    logo.gradient = {hex(0xFFFFA0), hex(0xFFD030), hex(0xFF8A20), hex(0xFF3C78), hex(0xB02CC8)};
    logo.shine = 0.9;
    logo.outline = 3.0;
    logo.outlineColour = hex(0x22083C);
    paintText(canvas, layoutCentred("qubox", 160, 18, 7.3, 1.35, 0.8), logo);

    TextStyle sub;
    sub.chrome = false;
    sub.gradient = {hex(0xE0FFFF), hex(0x40E0FF), hex(0x2070F0)};
    sub.outline = 1.6;
    sub.outlineColour = hex(0x140630);
    paintText(canvas, layoutCentred("concrete surf", 160, 102, 1.9, 1.0, 1.0), sub);

    paintStrip(canvas, 137, 159, 40, 280, hex(0xA01CA8), hex(0x2C2CB8));
    TextStyle start;
    start.chrome = false;
    start.gradient = {hex(0xFFFFE0), hex(0xFFE040), hex(0xFF9020)};
    start.outline = 1.4;
    start.outlineColour = hex(0x200830);
    paintText(canvas, layoutCentred("push start button", 160, 141, 1.6, 1.0, 1.0), start);

    paintStrip(canvas, 170, 192, 12, 308, hex(0x102C90), hex(0x6A1490));
    TextStyle score;
    score.chrome = false;
    score.gradient = {hex(0xFFFFFF), hex(0x60F0FF), hex(0x30A0FF)};
    score.outline = 1.4;
    score.outlineColour = hex(0x100828);
    paintText(canvas, layoutText("hi 999990", 26, 174, 1.6, 1.0, 1.0), score);
    TextStyle credit = score;
    credit.gradient = {hex(0xFFFFFF), hex(0xFFA0D0), hex(0xFF4A90)};
    // Right-aligns the credit so it ends at x 294, which leaves 26 pixels to the right edge,
    // mirroring the hi-score's start at x 26.
    const double creditWidth = textWidth("credit 02", 1.6, 1.0, 1.0);
    paintText(canvas, layoutText("credit 02", 294 - creditWidth, 174, 1.6, 1.0, 1.0), credit);

    // 254 colours for the shapes, in every index but 0 and 20.
    const std::vector<uint32_t> colours = medianCutPalette(canvas, 254, 0.5);
    // Entries left unusable are never chosen by mapToPalette, so index 0 stays see-through and
    // index 20 stays reserved for the shadow.
    std::vector<uint32_t> palette(256, 0);
    std::vector<bool> usable(256, false);
    size_t next = 0;
    // Fills indices 1..255 except 20, which is 254 slots for 254 colours. If median cut returns
    // fewer colours, the remaining entries stay black and unusable.
    for (int i = 1; i < 256 && next < colours.size(); ++i) {
        if (i == shadowIndex) continue;
        palette[static_cast<size_t>(i)] = colours[next++];
        usable[static_cast<size_t>(i)] = true;
    }
    // usable[20] stays false, so no shape pixel is ever mapped to the shadow colour.
    palette[shadowIndex] = 0x100818;  // the show darkens the frame itself here
    std::vector<uint8_t> pixels = mapToPalette(canvas, palette, usable, 0.5, clearIndex);
    // Drop shadow: every clear pixel 4 right and 4 below a shape pixel.
    std::vector<uint8_t> shaded = pixels;
    // Starting at x 4 and y 4 keeps i - 4 * width - 4 inside the picture. The pass reads from
    // pixels rather than shaded, so shadows cast no further shadows, and only clear pixels are
    // replaced, so shapes are never overwritten.
    for (int y = 4; y < height; ++y)
        for (int x = 4; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            if (pixels[i] == clearIndex && pixels[i - 4 * width - 4] != clearIndex) shaded[i] = shadowIndex;
        }
    TgaPicture picture;
    // TGA image type 9 is run-length encoded colour-mapped data.
    picture.imageType = 9;
    picture.width = width;
    picture.height = height;
    picture.depth = 8;
    picture.colourMap = palette;
    picture.colourMapBits = 24;
    picture.pixels = std::move(shaded);
    out.push_back({"bobfinal", std::move(picture)});
}

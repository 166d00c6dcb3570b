// Painting laid-out text: shadow, glow, outline and the chrome or gradient fill.
#include "pictures/text_paint.h"

#include <algorithm>
#include <cmath>

#include "pictures/shading.h"

// With chrome on, the colour comes from chromeTube with the style's tint. Otherwise the stroke is
// shaded as a round tube: its normal comes from the offset to the skeleton, and the light comes
// from upper left and in front.
Rgb textFill(const TextStyle& style, double dx, double dy, double radius, double v) {
    if (style.chrome) return chromeTube(dx, dy, radius, style.tint, 0.2);
    const Vec3 n = tubeNormal(dx, dy, radius);
    const Vec3 light = normalize({-0.4, -0.8, 0.55});
    const double diffuse = std::max(dot(n, light), 0.0);
    // The highlight uses the half vector between the light and the viewer at (0, 0, 1). The
    // exponent of 24 keeps the spot narrow.
    const double spec = std::pow(std::max(dot(n, normalize(light + Vec3{0, 0, 1})), 0.0), 24.0);
    const Rgb base = ramp(style.gradient, v);
    // Diffuse brightness runs from 0.55 on faces turned away to 1.15 on faces facing the light, so
    // lit parts can exceed the gradient colour before the white highlight, scaled by shine, is
    // added.
    return base * (0.55 + 0.6 * diffuse) + Rgb{1, 1, 1} * (spec * style.shine);
}

// Each pixel is built in layers: the shadow is blended first, then the glow is added, then the
// fill and outline are blended over both.
void paintText(Canvas& canvas, const TextShape& shape, const TextStyle& style, int samples) {
    // Four glow widths leave exp(-4), under 2% of the glow. Example: the logo's outline 2 and glow
    // 5 give a reach of 2 + 20 + 2 = 24 pixels.
    const double reach = style.outline + std::max(style.glow * 4, 0.0) + 2;
    const int shadowReachX = static_cast<int>(std::ceil(std::abs(style.shadowX)));
    const int shadowReachY = static_cast<int>(std::ceil(std::abs(style.shadowY)));
    // The ink box is widened by the reach plus the shadow offset rounded up, then clamped to the
    // canvas.
    const int x0 = std::max(0, static_cast<int>(std::floor(shape.x0 - reach)) - shadowReachX);
    const int y0 = std::max(0, static_cast<int>(std::floor(shape.y0 - reach)) - shadowReachY);
    const int x1 = std::min(canvas.width - 1, static_cast<int>(std::ceil(shape.x1 + reach)) + shadowReachX);
    const int y1 = std::min(canvas.height - 1, static_cast<int>(std::ceil(shape.y1 + reach)) + shadowReachY);
    const double height = shape.y1 - shape.y0;
    const bool shadow = style.shadowX != 0 || style.shadowY != 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            if (shadow) {
                // The ink is sampled at the pixel shifted back by the offset, so the shadow lands
                // shifted forward. It fades over one pixel, ending outline + 0.5 past the ink.
                const double d = inkDistance(shape, cx - style.shadowX, cy - style.shadowY, reach);
                const double a = clamp01(style.outline + 0.5 - d) * style.shadowAlpha;
                if (a > 0) canvas.blend(x, y, style.shadowColour, a);
            }
            const double centreDistance = inkDistance(shape, cx, cy, reach);
            if (style.glow > 0 && centreDistance > 0) {
                // The glow starts only beyond the outline; between the ink and the outline edge,
                // fall stays 1.
                const double fall = std::exp(-std::max(centreDistance - style.outline, 0.0) / style.glow);
                const double g = fall * style.glowStrength;
                if (g > 0.002) canvas.add(x, y, style.glowColour * g, clamp01(g));
            }
            // A subsample lies at most about 0.71 px from the pixel centre, so a centre beyond
            // outline + 1.5 cannot reach the outline or the ink.
            if (centreDistance > style.outline + 1.5) continue;
            Rgb sum;
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    // The pixel is split into a samples × samples grid. With 3, the offsets are
                    // 1/6, 1/2 and 5/6.
                    const double px = x + (sx + 0.5) / samples, py = y + (sy + 0.5) / samples;
                    // nearestStroke measures to the skeleton, not to the ink edge, so the stroke
                    // radius is added to the reach.
                    const Nearest n = nearestStroke(shape, px, py, reach + shape.radius);
                    const double d = n.distance - shape.radius;
                    if (d < 0) {
                        sum = sum + textFill(style, n.dx, n.dy, shape.radius, (py - shape.y0) / height);
                        ++covered;
                    } else if (d < style.outline) {
                        sum = sum + style.outlineColour;
                        ++covered;
                    }
                }
            // Colour is averaged over the covered subsamples, and coverage becomes alpha. Example:
            // 6 of 9 covered gives alpha 0.667.
            if (covered > 0)
                canvas.blend(x, y, sum * (1.0 / covered), static_cast<double>(covered) / (samples * samples));
        }
}

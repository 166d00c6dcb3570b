// Painting laid-out text into a canvas: chrome tubes or lit gradient fills,
// with an outline, an outer glow and a drop shadow.
#pragma once

#include <vector>

#include "pictures/raster.h"
#include "pictures/stroke_font.h"

struct TextStyle {
    bool chrome = true;            // chrome tubes, else a lit gradient fill
    Rgb tint{1, 1, 1};             // multiplies the chrome reflection
    std::vector<Rgb> gradient;     // gradient fill, top to bottom of the ink
    double shine = 0.6;            // gradient fill: strength of the highlight
    double outline = 1.5;          // outline width in pixels (0: none)
    Rgb outlineColour = {0.10, 0.03, 0.16};
    double glow = 0;               // glow falloff in pixels (0: none)
    Rgb glowColour = {0.2, 0.8, 1.0};
    double glowStrength = 0.8;
    double shadowX = 0, shadowY = 0;  // drop shadow offset (0, 0: none)
    double shadowAlpha = 0.6;
    Rgb shadowColour = {0.02, 0.0, 0.05};
};

void paintText(Canvas& canvas, const TextShape& shape, const TextStyle& style, int samples = 3);

// Colour of the text's fill at a point whose nearest skeleton point lies
// (dx, dy) away, for a point at height fraction v (0 top, 1 bottom).
Rgb textFill(const TextStyle& style, double dx, double dy, double radius, double v);

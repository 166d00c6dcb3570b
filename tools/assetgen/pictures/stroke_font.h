// The generator's own letter shapes: every character is a skeleton of
// strokes (straight lines with rounded corners) on a grid 6 units tall; text
// is drawn by measuring the distance to the nearest stroke, which gives soft
// edges, outlines, glows and tube-like chrome shading at any size.
#pragma once

#include <string>
#include <vector>

struct Segment {
    double x0, y0, x1, y1;
};

struct StrokeGlyph {
    double minX = 0, maxX = 0;  // skeleton extent across, in units
    std::vector<Segment> segments;
};

// The skeleton of a character (lower and upper case alike); nullptr for a
// space or a character without a shape.
const StrokeGlyph* strokeGlyph(char c);

struct GlyphBox {
    double x0, y0, x1, y1;  // ink bounds in pixels
    size_t first, count;    // its segments in TextShape::segments
};

// Text laid out in pixels: skeleton segments and the stroke radius.
struct TextShape {
    std::vector<Segment> segments;
    std::vector<GlyphBox> boxes;
    double radius = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // ink bounds of the whole text
};

// Lays out text with its ink's top-left corner at (x, y); `unit` is pixels
// per skeleton unit, the strokes are 2 x `weight` units thick and glyphs
// stand `gap` units apart; a space advances 3 units.
TextShape layoutText(const std::string& text, double x, double y, double unit, double weight = 1.0,
                     double gap = 1.0);
// Width of the laid-out ink in pixels.
double textWidth(const std::string& text, double unit, double weight = 1.0, double gap = 1.0);
// The same text centred horizontally on cx.
TextShape layoutCentred(const std::string& text, double cx, double y, double unit, double weight = 1.0,
                        double gap = 1.0);

// Nearest skeleton point to (x, y): its distance and the vector from it to
// (x, y). Only glyphs within `reach` pixels of the point are searched; when
// none is, the distance is `reach` or more.
struct Nearest {
    double distance;
    double dx, dy;
};
Nearest nearestStroke(const TextShape& shape, double x, double y, double reach);
// Signed distance to the ink edge: negative inside the strokes.
double inkDistance(const TextShape& shape, double x, double y, double reach);

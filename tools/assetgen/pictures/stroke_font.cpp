// Skeletons of the generator's letter shapes and the distance queries on
// laid-out text.
#include "pictures/stroke_font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Each shape in a small path language: "M x,y" starts a stroke, "L x,y"
// draws to a point, an "rR" suffix rounds that corner with radius R, "Z"
// closes the stroke. The grid is 6 units tall (y down); strokes are 2 wide.
struct ShapeSource {
    char character;
    const char* path;
};

// glyphTable stores each entry under its character code, so the order here doesn't matter;
// unlisted characters get no glyph.
const ShapeSource shapeSources[] = {
    {'a', "M0,6 L0,0r2 L4,0r2 L4,6 M0,3 L4,3"},
    {'b', "M0,0 L0,6 L4,6r1.5 L4,3r1.5 L0,3 M0,3 L3,3r1.2 L3,0r1.2 L0,0"},
    {'c', "M4,0 L0,0r2 L0,6r2 L4,6"},
    {'d', "M0,0 L4,0r2 L4,6r2 L0,6 Z"},
    {'e', "M4,0 L0,0r1.2 L0,6r1.2 L4,6 M0,3 L3,3"},
    {'f', "M4,0 L0,0r1.2 L0,6 M0,3 L3,3"},
    {'g', "M4,0 L0,0r2 L0,6r2 L4,6 L4,3 L2.5,3"},
    {'h', "M0,0 L0,6 M4,0 L4,6 M0,3 L4,3"},
    {'i', "M0,0 L0,6"},
    {'j', "M4,0 L4,6r2 L0,6r2 L0,4"},
    {'k', "M0,0 L0,6 M4,0 L4,0.5 L1,3 L4,5.5 L4,6 M0,3 L1,3"},
    {'l', "M0,0 L0,6 L3,6"},
    {'m', "M0,6 L0,0r1.5 L6,0r1.5 L6,6 M3,0 L3,5"},
    {'n', "M0,6 L0,0r2 L4,0r2 L4,6"},
    {'o', "M0,0r2 L4,0r2 L4,6r2 L0,6r2 Z"},
    {'p', "M0,6 L0,0 L4,0r1.5 L4,3r1.5 L0,3"},
    {'q', "M0,0r2 L4,0r2 L4,6r2 L0,6r2 Z M2.5,4.5 L4.4,6.4"},
    {'r', "M0,6 L0,0 L4,0r1.5 L4,3r1.5 L0,3 M2,3 L4,5 L4,6"},
    {'s', "M4,0 L0,0r1.5 L0,3r1.5 L4,3r1.5 L4,6r1.5 L0,6"},
    {'t', "M0,0 L4,0 M2,0 L2,6"},
    {'u', "M0,0 L0,6r2 L4,6r2 L4,0"},
    {'v', "M0,0 L0,3 L2,6 L4,3 L4,0"},
    {'w', "M0,0 L0,6r1.5 L6,6r1.5 L6,0 M3,1 L3,6"},
    {'x', "M0,0 L0,0.5 L4,5.5 L4,6 M4,0 L4,0.5 L0,5.5 L0,6"},
    {'y', "M0,0 L0,3r1.5 L4,3r1.5 M4,0 L4,6r1.5 L0,6"},
    {'z', "M0,0 L4,0 L4,0.5 L0,5.5 L0,6 L4,6"},
    {'.', "M0,6 L0,6"},
    {',', "M1,5 L1,6 L0,7"},
    {'!', "M0,0 L0,3 M0,6 L0,6"},
    {'0', "M0,0r1.5 L4,0r1.5 L4,6r1.5 L0,6r1.5 Z M3,1.5 L1,4.5"},
    {'1', "M0,1 L1,0 L1,6"},
    {'2', "M0,0 L4,0r1.5 L4,3r1.5 L0,3r1.5 L0,6 L4,6"},
    {'3', "M0,0 L4,0r1.5 L4,6r1.5 L0,6 M1,3 L4,3"},
    {'4', "M0,0 L0,3.5 L4,3.5 M3,0 L3,6"},
    {'5', "M4,0 L0,0 L0,3 L4,3r1.5 L4,6r1.5 L0,6"},
    {'6', "M3.5,0 L2,0 L0,2.5 L0,6r1.5 L4,6r1.5 L4,3r1.5 L0,3"},
    {'7', "M0,0 L4,0 L4,1.5 L2,4 L2,6"},
    {'8', "M0,0r1.5 L4,0r1.5 L4,6r1.5 L0,6r1.5 Z M0,3 L4,3"},
    {'9', "M0,6 L4,6r1.5 L4,0r1.5 L0,0r1.5 L0,3r1.5 L4,3"},
    {':', "M0,1 L0,1 M0,5 L0,5"},
    {'-', "M0,3 L3,3"},
    {'\'', "M0,0 L0,1.5"},
};

// A parsed vertex; r is its corner radius, 0 when the token has no r suffix.
struct PathPoint {
    double x, y, r;
};

// Skips the command letter, reads x, steps over one separator character unchecked, reads y and
// then an optional radius; e.g. "L4,0r2" gives (4, 0, 2).
PathPoint parsePoint(const std::string& token) {
    PathPoint p{0, 0, 0};
    const char* s = token.c_str() + 1;
    char* end = nullptr;
    p.x = std::strtod(s, &end);
    p.y = std::strtod(end + 1, &end);
    if (*end == 'r') p.r = std::strtod(end + 1, &end);
    return p;
}

void addSegment(std::vector<Segment>& out, double x0, double y0, double x1, double y1) {
    out.push_back({x0, y0, x1, y1});
}

// Emits one stroke, rounding the corners that carry a radius with a
// quadratic curve between the two tangent points.
void emitStroke(std::vector<PathPoint> points, bool closed, std::vector<Segment>& out) {
    const size_t n = points.size();
    // A one-point stroke becomes a zero-length segment, which the distance query turns into a
    // round dot of the stroke radius.
    if (n == 1) {
        addSegment(out, points[0].x, points[0].y, points[0].x, points[0].y);
        return;
    }
    struct Corner {
        double ax, ay, bx, by;  // tangent points entering and leaving
        bool rounded;
    };
    std::vector<Corner> corners(n);
    for (size_t i = 0; i < n; ++i) {
        const PathPoint& v = points[i];
        corners[i] = {v.x, v.y, v.x, v.y, false};
        // Endpoints of an open stroke are never rounded; in a closed stroke every vertex has two
        // neighbours through the modulo indices.
        const bool interior = closed || (i > 0 && i + 1 < n);
        if (!interior || v.r <= 0) continue;
        const PathPoint& p = points[(i + n - 1) % n];
        const PathPoint& q = points[(i + 1) % n];
        const double l0 = std::hypot(v.x - p.x, v.y - p.y), l1 = std::hypot(q.x - v.x, q.y - v.y);
        if (l0 <= 0 || l1 <= 0) continue;
        // The cut-back is limited to half of each adjacent edge, so two rounded corners on one
        // edge can't overlap. Example: vertex (4,0) r2 between (0,0) and (4,6) gives t = min(2, 2,
        // 3) = 2, with tangent points (2,0) and (4,2).
        const double t = std::min({v.r, l0 * 0.5, l1 * 0.5});
        corners[i] = {v.x + (p.x - v.x) * t / l0, v.y + (p.y - v.y) * t / l0, v.x + (q.x - v.x) * t / l1,
                      v.y + (q.y - v.y) * t / l1, true};
    }
    // Each straight piece runs from one corner's leaving tangent point to the next corner's
    // entering one; an unrounded corner has both at its vertex. A closed stroke adds the edge back
    // to the first vertex.
    const size_t edges = closed ? n : n - 1;
    for (size_t i = 0; i < edges; ++i) {
        const Corner& a = corners[i];
        const Corner& b = corners[(i + 1) % n];
        addSegment(out, a.bx, a.by, b.ax, b.ay);
    }
    for (size_t i = 0; i < n; ++i) {
        const Corner& c = corners[i];
        if (!c.rounded) continue;
        const PathPoint& v = points[i];
        // Each rounded corner is a quadratic Bézier with the vertex as control point, flattened
        // into eight segments from the entering to the leaving tangent point.
        const int steps = 8;
        double px = c.ax, py = c.ay;
        for (int s = 1; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps, u = 1 - t;
            const double x = u * u * c.ax + 2 * u * t * v.x + t * t * c.bx;
            const double y = u * u * c.ay + 2 * u * t * v.y + t * t * c.by;
            addSegment(out, px, py, x, y);
            px = x;
            py = y;
        }
    }
}

// Tokens are split on whitespace: M ends the current stroke as open and starts a new one, Z ends
// it as closed, and a stroke left at the end is emitted open. Other tokens are ignored.
StrokeGlyph buildGlyph(const char* path) {
    StrokeGlyph glyph;
    std::istringstream in(path);
    std::string token;
    std::vector<PathPoint> stroke;
    auto flush = [&](bool closed) {
        if (!stroke.empty()) emitStroke(stroke, closed, glyph.segments);
        stroke.clear();
    };
    while (in >> token) {
        if (token[0] == 'M') {
            flush(false);
            stroke.push_back(parsePoint(token));
        } else if (token[0] == 'L') {
            stroke.push_back(parsePoint(token));
        } else if (token[0] == 'Z') {
            flush(true);
        }
    }
    flush(false);
    glyph.minX = 1e9;
    glyph.maxX = -1e9;
    // The horizontal extent covers every segment, including the flattened corner curves.
    for (const Segment& s : glyph.segments) {
        glyph.minX = std::min({glyph.minX, s.x0, s.x1});
        glyph.maxX = std::max({glyph.maxX, s.x0, s.x1});
    }
    return glyph;
}

const std::array<StrokeGlyph, 128>& glyphTable() {
    // Built once on first use; a static local's initialisation runs only once, even with several
    // threads.
    static const std::array<StrokeGlyph, 128> table = [] {
        std::array<StrokeGlyph, 128> t{};
        for (const ShapeSource& s : shapeSources) t[static_cast<unsigned char>(s.character)] = buildGlyph(s.path);
        return t;
    }();
    return table;
}

}  // namespace

const StrokeGlyph* strokeGlyph(char c) {
    // Upper case folds to lower case, so both letters share one glyph.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const unsigned char index = static_cast<unsigned char>(c);
    // Negative chars convert to codes of 128 or more, so they are rejected along with codes past
    // the table.
    if (index >= 128) return nullptr;
    const StrokeGlyph& g = glyphTable()[index];
    // Characters with no segments, space among them, come back as null.
    return g.segments.empty() ? nullptr : &g;
}

// Works in grid units scaled by unit. The pen advances by each glyph's width plus 2·weight, and
// gap is added only before drawn glyphs after the first. A character without a glyph advances the
// pen 3 units and adds no gap of its own.
TextShape layoutText(const std::string& text, double x, double y, double unit, double weight, double gap) {
    TextShape shape;
    shape.radius = unit * weight;
    double pen = 0;
    bool first = true;
    for (char c : text) {
        const StrokeGlyph* glyph = strokeGlyph(c);
        if (!glyph) {
            pen += 3;
            continue;
        }
        if (!first) pen += gap;
        first = false;
        // Places the glyph's leftmost skeleton point weight units right of the pen, leaving room
        // for the stroke's half width; top likewise puts the ink's top edge at y. Example: pen 0,
        // weight 1 and minX 0 start the skeleton at x + unit.
        const double left = x + (pen + weight - glyph->minX) * unit;
        const double top = y + weight * unit;
        // The box records which run of shape.segments belongs to this glyph and grows to the ink's
        // outer edge, padded by the radius.
        GlyphBox box{1e9, 1e9, -1e9, -1e9, shape.segments.size(), glyph->segments.size()};
        for (const Segment& s : glyph->segments) {
            const Segment p{left + s.x0 * unit, top + s.y0 * unit, left + s.x1 * unit, top + s.y1 * unit};
            shape.segments.push_back(p);
            box.x0 = std::min({box.x0, p.x0 - shape.radius, p.x1 - shape.radius});
            box.y0 = std::min({box.y0, p.y0 - shape.radius, p.y1 - shape.radius});
            box.x1 = std::max({box.x1, p.x0 + shape.radius, p.x1 + shape.radius});
            box.y1 = std::max({box.y1, p.y0 + shape.radius, p.y1 + shape.radius});
        }
        shape.boxes.push_back(box);
        pen += glyph->maxX - glyph->minX + 2 * weight;
    }
    shape.x0 = x;
    shape.y0 = y;
    shape.x1 = x + pen * unit;
    // The height covers the 6-unit grid plus the stroke half width above and below.
    shape.y1 = y + (6 + 2 * weight) * unit;
    return shape;
}

// Lays the text out at the origin, so x1 is the width; e.g. "i" at weight 1 is 2·unit wide.
double textWidth(const std::string& text, double unit, double weight, double gap) {
    const TextShape shape = layoutText(text, 0, 0, unit, weight, gap);
    return shape.x1;
}

TextShape layoutCentred(const std::string& text, double cx, double y, double unit, double weight, double gap) {
    // The text is laid out twice: once to measure it, then at the shifted left edge.
    return layoutText(text, cx - textWidth(text, unit, weight, gap) * 0.5, y, unit, weight, gap);
}

Nearest nearestStroke(const TextShape& shape, double x, double y, double reach) {
    // The starting distance is beyond any reach, so when no box is near enough the result keeps
    // this large value with a zero offset.
    Nearest best{reach * 2 + 1e6, 0, 0};
    double bestSquared = best.distance * best.distance;
    for (const GlyphBox& box : shape.boxes) {
        // Skipping a box can't miss a segment within reach, because each box encloses its glyph's
        // segments.
        if (x < box.x0 - reach || x > box.x1 + reach || y < box.y0 - reach || y > box.y1 + reach) continue;
        for (size_t i = box.first; i < box.first + box.count; ++i) {
            const Segment& s = shape.segments[i];
            const double ex = s.x1 - s.x0, ey = s.y1 - s.y0;
            const double length = ex * ex + ey * ey;
            // Clamped projection onto the segment; a zero-length segment measures to its single
            // point.
            double t = length > 0 ? ((x - s.x0) * ex + (y - s.y0) * ey) / length : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double dx = x - (s.x0 + ex * t), dy = y - (s.y0 + ey * t);
            const double d2 = dx * dx + dy * dy;
            if (d2 < bestSquared) {
                bestSquared = d2;
                // Keeps the offset from the nearest skeleton point to the query, the (dx, dy) form
                // that chromeTube takes.
                best = {0, dx, dy};
            }
        }
    }
    // The loop compares squared distances only; the root is taken once here.
    best.distance = std::sqrt(bestSquared);
    return best;
}

double inkDistance(const TextShape& shape, double x, double y, double reach) {
    // Subtracting the radius gives a signed distance to the ink edge: −radius on the skeleton and
    // 0 on the edge. The reach grows by the radius so points up to reach outside the ink are still
    // found.
    return nearestStroke(shape, x, y, reach + shape.radius).distance - shape.radius;
}

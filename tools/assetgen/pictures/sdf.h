// Signed distance shapes for the generator's drawn figures (negative
// inside): circles, ellipses, capsules, triangles, smooth unions, and the
// lit "puffy" relief a flat shape gets from its distance field.
#pragma once

#include <cmath>

#include "pictures/raster.h"
#include "pictures/shading.h"

struct Point2 {
    double x, y;
};

double sdCircle(Point2 p, Point2 c, double r);
// Approximate distance to an axis-aligned ellipse (exact on the axes).
double sdEllipse(Point2 p, Point2 c, double rx, double ry);
double sdCapsule(Point2 p, Point2 a, Point2 b, double r);
double sdTriangle(Point2 p, Point2 a, Point2 b, Point2 c);
// Rounded box centred on c with half sizes hx, hy and corner radius r.
double sdRoundBox(Point2 p, Point2 c, double hx, double hy, double r);
// Union with a soft blend of width k.
double smoothUnion(double a, double b, double k);

// Normal of a puffy relief over a shape: flat inside, rounding over a rim
// of width `bevel` at the edge. `field` returns the shape's distance.
template <class Field>
Vec3 puffyNormal(const Field& field, Point2 p, double bevel) {
    const double e = bevel * 0.08;
    auto height = [&](double x, double y) {
        const double inside = -field(Point2{x, y});
        if (inside <= 0) return 0.0;
        const double t = inside >= bevel ? 1.0 : inside / bevel;
        return bevel * std::sqrt(1 - (1 - t) * (1 - t));
    };
    const double hx = height(p.x + e, p.y) - height(p.x - e, p.y);
    const double hy = height(p.x, p.y + e) - height(p.x, p.y - e);
    return normalize({-hx, -hy, 2 * e});
}

// Plastic lighting of a relief normal: light from the upper left.
Rgb lit(Rgb base, Vec3 n, double shininess, double specular, Rgb rimColour);

// Signed distance shapes and their lighting.
#include "pictures/sdf.h"

#include <algorithm>
#include <cmath>

double sdCircle(Point2 p, Point2 c, double r) { return std::hypot(p.x - c.x, p.y - c.y) - r; }

// Works in coordinates where the ellipse is a unit circle, then divides k − 1 by the gradient
// length in real units. At the centre the gradient is undefined, so the smaller semi-axis is
// returned as the depth.
double sdEllipse(Point2 p, Point2 c, double rx, double ry) {
    const double x = (p.x - c.x) / rx, y = (p.y - c.y) / ry;
    const double k = std::hypot(x, y);
    if (k == 0) return -std::min(rx, ry);
    // First-order correction by the gradient length keeps the edge width even.
    const double gx = x / (rx * k), gy = y / (ry * k);
    return (k - 1) / std::hypot(gx, gy);
}

double sdCapsule(Point2 p, Point2 a, Point2 b, double r) {
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double length = ex * ex + ey * ey;
    // t is p's projection onto a→b, clamped to the segment; a zero-length segment makes the
    // capsule a circle around a.
    const double t = length > 0 ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / length, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - ex * t, p.y - a.y - ey * t) - r;
}

double sdTriangle(Point2 p, Point2 a, Point2 b, Point2 c) {
    const Point2 v[3] = {a, b, c};
    double d = 1e9;
    double s = 1;
    // The distance is the minimum over the three edges; the sign starts positive and flips at each
    // edge that a horizontal ray from p crosses, so inside gives a negative result.
    for (int i = 0, j = 2; i < 3; j = i++) {
        const double ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const double wx = p.x - v[i].x, wy = p.y - v[i].y;
        const double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * d;
}

double sdRoundBox(Point2 p, Point2 c, double hx, double hy, double r) {
    const double qx = std::abs(p.x - c.x) - hx + r, qy = std::abs(p.y - c.y) - hy + r;
    // Outside, the result is the length of q's positive part; inside, it is q's larger (negative)
    // component; the corner radius is subtracted last.
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

double smoothUnion(double a, double b, double k) {
    // Polynomial smooth minimum: h weights the blend by the difference over k, and k·h·(1 − h)
    // dips up to k/4 below the inputs where they are equal; k must be nonzero.
    const double h = std::clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
    return mix(b, a, h) - k * h * (1 - h);
}

Rgb lit(Rgb base, Vec3 n, double shininess, double specular, Rgb rimColour) {
    const Vec3 light = normalize({-0.55, -0.7, 0.65});
    const double diffuse = std::max(dot(n, light), 0.0);
    // Blinn half-vector between the light and the viewer along +z.
    const double spec = std::pow(std::max(dot(n, normalize(light + Vec3{0, 0, 1})), 0.0), shininess) * specular;
    // Rim light from behind on the lower right edge.
    const double rim = std::pow(1 - std::max(n.z, 0.0), 2.0) * std::max(0.3 + 0.7 * (n.x * 0.5 + n.y * 0.6), 0.0);
    // The 0.5 base term keeps faces turned away from the light from going black.
    return base * (0.5 + 0.62 * diffuse) + rimColour * (rim * 0.9) + Rgb{1, 1, 1} * spec;
}

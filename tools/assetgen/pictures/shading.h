// Light and reflection for the generator: 3-vectors, the chrome environment
// (a sunset sky over a purple ground), tube shading of text strokes and a
// small ray tracer of shiny spheres.
#pragma once

#include <vector>

#include "pictures/raster.h"
#include "pictures/stroke_font.h"

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Vec3 a, Vec3 b);
Vec3 normalize(Vec3 v);
Vec3 reflect(Vec3 d, Vec3 n);

// Chrome's mirror world, seen along a direction (y down, z toward the
// viewer): dark blue zenith, orange-pink horizon band, purple ground.
Rgb chromeSky(Vec3 direction);

// Shading of one point of a tube of radius r whose nearest skeleton point is
// (dx, dy) away: the chrome colour reflected there, 0 outside the tube.
Rgb chromeTube(double dx, double dy, double r, Rgb tint, double sparkle);

// Surface normal of a rounded tube (pointing toward the viewer).
Vec3 tubeNormal(double dx, double dy, double r);

struct Sphere {
    Vec3 centre;
    double radius;
    Rgb colour;
    double reflectivity;  // 0 matte .. 1 mirror
};

// Traces one ray through spheres lit by a light from the upper left; rays
// that miss see `background` (chromeSky when null).
struct RayScene {
    std::vector<Sphere> spheres;
    Vec3 light = normalize({-0.5, -0.7, 0.6});
};
// Colour seen along the ray and whether a sphere was hit.
Rgb traceRay(const RayScene& scene, Vec3 origin, Vec3 direction, int depth, bool* hit);

// Renders the scene orthographically into the canvas: pixel (x, y) looks
// along -z from (x, y, 1000); supersampled `samples` x `samples`; only hit
// pixels are covered.
void renderSpheres(Canvas& canvas, const RayScene& scene, int samples);

// Light and reflection for the generator: chrome sky, tube shading, spheres.
#include "pictures/shading.h"

#include <algorithm>
#include <cmath>

double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 normalize(Vec3 v) {
    const double length = std::sqrt(dot(v, v));
    // A zero vector normalises to +z, toward the viewer, instead of dividing by zero.
    return length > 0 ? v * (1.0 / length) : Vec3{0, 0, 1};
}

// Mirrors d about the plane with normal n; n must be unit length.
Vec3 reflect(Vec3 d, Vec3 n) { return d - n * (2 * dot(d, n)); }

Rgb chromeSky(Vec3 direction) {
    const Vec3 d = normalize(direction);
    // y points down, so up is −y, and the horizon (up = 0) counts as sky. The ground ramp index is
    // scaled by 1.2, so it reaches its last stop before straight down, where ramp clamps.
    const double up = -d.y;
    if (up >= 0) {
        // Sky: white-pink glow at the horizon, through light blue to deep blue.
        return ramp({hex(0xFFF0F8), hex(0xB0D8FF), hex(0x5070E0), hex(0x1A1460), hex(0x0C0830)},
                    std::pow(up, 0.7));
    }
    // Ground: hot orange right under the horizon, falling to deep purple.
    return ramp({hex(0xFF9A30), hex(0xC03070), hex(0x401058), hex(0x180828)}, std::pow(-up, 0.6) * 1.2);
}

Vec3 tubeNormal(double dx, double dy, double r) {
    const double d2 = dx * dx + dy * dy;
    // Height of a circular profile at that distance; at or beyond r it is zero, so the normal lies
    // in the picture plane.
    const double h = std::sqrt(std::max(r * r - d2, 0.0));
    // Flatten the top a little so the strokes read as bevelled bars.
    return normalize({dx, dy, h * 1.15 + r * 0.08});
}

Rgb chromeTube(double dx, double dy, double r, Rgb tint, double sparkle) {
    if (dx * dx + dy * dy > r * r) return {};
    const Vec3 n = tubeNormal(dx, dy, r);
    const Vec3 view{0, 0, -1};
    // The view looks along −z, so the tube's middle reflects the horizon, its upper edge (n.y < 0)
    // the sky and its lower edge the ground.
    Rgb c = chromeSky(reflect(view, n)) * tint;
    const Vec3 light = normalize({-0.45, -0.75, 0.5});
    const Vec3 half = normalize(light + Vec3{0, 0, 1});
    const double spec = std::pow(std::max(dot(n, half), 0.0), 60.0) * (0.8 + sparkle);
    return c + Rgb{spec, spec, spec};
}

namespace {

// Solves |o + t·d − c|² = r² in half-b form, which assumes a unit direction. The near root is used
// unless it is within 1e-6 of the origin or behind it; a ray leaving a surface then skips it, and
// a ray starting inside takes the far wall.
bool intersect(const Sphere& s, Vec3 origin, Vec3 direction, double* distance) {
    const Vec3 oc = origin - s.centre;
    const double b = dot(oc, direction);
    const double c = dot(oc, oc) - s.radius * s.radius;
    const double disc = b * b - c;
    if (disc < 0) return false;
    const double root = std::sqrt(disc);
    double t = -b - root;
    if (t < 1e-6) t = -b + root;
    if (t < 1e-6) return false;
    *distance = t;
    return true;
}

}  // namespace

Rgb traceRay(const RayScene& scene, Vec3 origin, Vec3 direction, int depth, bool* hit) {
    const Sphere* nearest = nullptr;
    double best = 1e30;
    for (const Sphere& s : scene.spheres) {
        double t;
        if (intersect(s, origin, direction, &t) && t < best) {
            best = t;
            nearest = &s;
        }
    }
    if (hit) *hit = nearest != nullptr;
    if (!nearest) return chromeSky(direction);
    const Vec3 point = origin + direction * best;
    const Vec3 n = normalize(point - nearest->centre);
    // Shadow from the other spheres.
    bool shadowed = false;
    for (const Sphere& s : scene.spheres) {
        double t;
        // Shadow ray from the hit point toward the light; any other sphere along it removes the
        // diffuse and specular terms.
        if (&s != nearest && intersect(s, point, scene.light, &t)) shadowed = true;
    }
    const double diffuse = shadowed ? 0 : std::max(dot(n, scene.light), 0.0);
    const Vec3 half = normalize(scene.light - direction);
    const double spec = shadowed ? 0 : std::pow(std::max(dot(n, half), 0.0), 48.0);
    // Grows toward the silhouette, where the normal turns across the ray.
    const double rim = std::pow(1 - std::max(-dot(n, direction), 0.0), 3.0);
    Rgb colour = nearest->colour * (0.3 + 0.75 * diffuse) + nearest->colour * (rim * 0.5);
    // Recurses with one less depth; the fresnel weight rises from the sphere's reflectivity to 1
    // at the rim, and the mirror image is tinted 35% toward the sphere colour.
    if (nearest->reflectivity > 0 && depth > 0) {
        const Rgb mirror = traceRay(scene, point, reflect(direction, n), depth - 1, nullptr);
        const double fresnel = nearest->reflectivity + (1 - nearest->reflectivity) * rim;
        colour = mix(colour, mirror * mix(Rgb{1, 1, 1}, nearest->colour, 0.35), fresnel);
    }
    return colour + Rgb{spec, spec, spec};
}

void renderSpheres(Canvas& canvas, const RayScene& scene, int samples) {
    // Colour is averaged over hit samples only, and the fraction of hits becomes the coverage;
    // e.g. 3 × 3 samples with 6 hits give 6/9 ≈ 0.67. Pixels with no hits stay untouched.
    const double weight = 1.0 / (samples * samples);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            Rgb sum;
            double covered = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = x + (sx + 0.5) / samples, py = y + (sy + 0.5) / samples;
                    bool hit = false;
                    // Orthographic rays start at z = 1000 and look along −z; depth 2 allows two
                    // reflection bounces.
                    const Rgb c = traceRay(scene, {px, py, 1000}, {0, 0, -1}, 2, &hit);
                    if (hit) {
                        sum = sum + c;
                        covered += 1;
                    }
                }
            if (covered > 0) canvas.blend(x, y, sum * (1.0 / covered), covered * weight);
        }
}

// Drawing helpers of the picture generator: colours, a floating-point canvas
// with coverage, small maths, a seeded generator, value/gradient noise and
// the conversions to file pixels with ordered dithering.
#pragma once

#include <cstdint>
#include <vector>

#include "pictures/tga_writer.h"

struct Rgb {
    double r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

// A colour from 0xRRGGBB, channels scaled to 0..1.
Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
double mix(double a, double b, double t);
double clamp01(double v);
double smoothstep(double edge0, double edge1, double v);
// Piecewise-linear colour ramp through evenly spaced stops, t in 0..1.
Rgb ramp(const std::vector<Rgb>& stops, double t);

// A picture under construction: colour (0..1 per channel, may exceed 1 until
// converted) and coverage (0 = nothing, 1 = opaque).
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Rgb> colour;
    std::vector<double> cover;

    Canvas(int w, int h);
    Rgb& at(int x, int y) { return colour[static_cast<size_t>(y) * width + x]; }
    double& coverAt(int x, int y) { return cover[static_cast<size_t>(y) * width + x]; }
    // Paints colour c with coverage a over the pixel (ordinary "over").
    void blend(int x, int y, Rgb c, double a);
    // Adds light to the pixel and makes it at least as covered as a.
    void add(int x, int y, Rgb c, double a);
    Canvas mirrored() const;
};

// Seeded generator (splitmix64): the same numbers on every run.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed) {}
    uint64_t next();
    double uniform();                // 0 <= u < 1
    int below(int n);                // 0 .. n-1
    double range(double lo, double hi);
};

uint32_t hash32(uint32_t x);
uint32_t hash2(int x, int y, uint32_t seed);

// Value noise and gradient (Perlin) noise in about -1..1; when period > 0 the
// lattice wraps so that the noise tiles every `period` units.
double valueNoise(double x, double y, int period, uint32_t seed);
double gradientNoise(double x, double y, int period, uint32_t seed);
// Sum of octaves of gradient noise, each twice the frequency (and period).
double fbm(double x, double y, int octaves, int period, uint32_t seed);

// 4 x 4 ordered dither threshold in -0.5..0.5 for pixel (x, y).
double bayer(int x, int y);
// A channel value 0..1 to a byte, dithered by position.
uint8_t toByte(double v, int x, int y);

// Coverage rule for true-colour files: colour is laid over black by its
// coverage; a pixel at least half covered never comes out pure black (black
// is transparent for the sprite drawers), a less covered one that rounds to
// black comes out as an all-zero pixel (alpha included).
TgaPicture trueColourPicture(Canvas& canvas, int depth, int imageType);
// For additive pictures: the colour laid over black is light added to what
// lies below; alpha is the brightest channel, black stays all zero.
TgaPicture lightPicture(Canvas& canvas, int depth, int imageType);

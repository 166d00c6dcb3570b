// Drawing helpers of the picture generator: colours, canvas, noise, dithering.
#include "pictures/raster.h"

#include <algorithm>
#include <cmath>

// Each byte of the 0xRRGGBB value is masked out and divided by 255, so a channel byte of 0x80
// becomes about 0.502.
Rgb hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

// Linear interpolation: t = 0 gives a and t = 1 gives b; t outside 0..1 extrapolates, since
// nothing is clamped.
Rgb mix(Rgb a, Rgb b, double t) { return a + (b - a) * t; }
double mix(double a, double b, double t) { return a + (b - a) * t; }
double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Hermite curve 3t² − 2t³ over v, clamped between the edges; edge0 and edge1 must differ.
double smoothstep(double edge0, double edge1, double v) {
    const double t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// The clamped t is stretched over the stops.size() − 1 gaps, and the min keeps t = 1 inside the
// last gap, so at least two stops are needed. Example with 5 stops and t = 0.6: t becomes 2.4, i =
// 2, and the result lies 40% of the way from stops[2] to stops[3].
Rgb ramp(const std::vector<Rgb>& stops, double t) {
    t = clamp01(t) * static_cast<double>(stops.size() - 1);
    const size_t i = std::min(static_cast<size_t>(t), stops.size() - 2);
    return mix(stops[i], stops[i + 1], t - static_cast<double>(i));
}

// Pixels are stored row by row at index y * width + x, and every pixel starts black with zero
// coverage.
Canvas::Canvas(int w, int h)
    : width(w), height(h), colour(static_cast<size_t>(w) * h), cover(static_cast<size_t>(w) * h, 0.0) {}

void Canvas::blend(int x, int y, Rgb c, double a) {
    if (x < 0 || y < 0 || x >= width || y >= height || a <= 0) return;
    a = clamp01(a);
    Rgb& dst = at(x, y);
    double& cov = coverAt(x, y);
    const double out = a + cov * (1 - a);
    if (out <= 0) return;
    dst = (c * a + dst * (cov * (1 - a))) * (1.0 / out);
    cov = out;
}

// c is added as premultiplied light at full strength, not scaled by a; a only raises the coverage.
// Example: an empty pixel given c = 0.2 and a = 0.5 ends with cov 0.5 and stored colour 0.4, which
// the converters multiply back to 0.2.
void Canvas::add(int x, int y, Rgb c, double a) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    Rgb& dst = at(x, y);
    double& cov = coverAt(x, y);
    // Stored colour is unpremultiplied; add in premultiplied terms.
    const Rgb sum = dst * cov + c;
    cov = std::max(cov, clamp01(a));
    // With both coverages zero there is nothing to divide by, so the colour is reset to black and
    // the added light is dropped.
    dst = cov > 0 ? sum * (1.0 / cov) : Rgb{};
}

// Flips left to right: column x of the result takes column width − 1 − x of this canvas, coverage
// included.
Canvas Canvas::mirrored() const {
    Canvas out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t from = static_cast<size_t>(y) * width + (width - 1 - x);
            const size_t to = static_cast<size_t>(y) * width + x;
            out.colour[to] = colour[from];
            out.cover[to] = cover[from];
        }
    return out;
}

// Each call advances the state by a fixed odd step and scrambles it with two xor-shift-multiply
// rounds, so a seed always yields the same sequence.
uint64_t Rng::next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 53 bits are scaled by 2^−53, giving evenly spaced doubles in [0, 1) that never reach 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
// Plain modulo of the 64-bit output; n must be positive.
int Rng::below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// y is hashed with the seed first and the result is mixed into the x hash, so swapping x and y
// gives a different value.
uint32_t hash2(int x, int y, uint32_t seed) {
    return hash32(static_cast<uint32_t>(x) * 0x8DA6B343u ^ hash32(static_cast<uint32_t>(y) * 0xD8163841u ^ seed));
}

namespace {

// Mathematical modulo into 0..period − 1, e.g. wrap(−1, 4) = 3; a period of zero or less leaves v
// unchanged, which turns tiling off.
int wrap(int v, int period) {
    if (period <= 0) return v;
    v %= period;
    return v < 0 ? v + period : v;
}

// Quintic 6t⁵ − 15t⁴ + 10t³ with flat first and second derivatives at 0 and 1, so cell borders
// show no creases.
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double latticeValue(int x, int y, int period, uint32_t seed) {
    // Maps the full 32-bit hash range linearly onto −1..1.
    return hash2(wrap(x, period), wrap(y, period), seed) * (2.0 / 4294967295.0) - 1.0;
}

double latticeGradient(int x, int y, int period, uint32_t seed, double dx, double dy) {
    const uint32_t h = hash2(wrap(x, period), wrap(y, period), seed);
    // The low 10 bits pick one of 1024 evenly spaced directions; the result is that unit gradient
    // dotted with the offset from the lattice corner.
    const double angle = (h & 1023) * (6.283185307179586 / 1024.0);
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

}  // namespace

// floor rather than truncation keeps negative coordinates in the correct cell before the four
// corner values are blended.
double valueNoise(double x, double y, int period, uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = fade(x - fx), ty = fade(y - fy);
    const double a = latticeValue(ix, iy, period, seed), b = latticeValue(ix + 1, iy, period, seed);
    const double c = latticeValue(ix, iy + 1, period, seed), d = latticeValue(ix + 1, iy + 1, period, seed);
    return mix(mix(a, b, tx), mix(c, d, tx), ty);
}

// Each corner contributes its gradient dotted with the offset from that corner, so the noise is
// zero at every lattice point; the blend is scaled by √2 at the end.
double gradientNoise(double x, double y, int period, uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double rx = x - fx, ry = y - fy;
    const double tx = fade(rx), ty = fade(ry);
    const double a = latticeGradient(ix, iy, period, seed, rx, ry);
    const double b = latticeGradient(ix + 1, iy, period, seed, rx - 1, ry);
    const double c = latticeGradient(ix, iy + 1, period, seed, rx, ry - 1);
    const double d = latticeGradient(ix + 1, iy + 1, period, seed, rx - 1, ry - 1);
    return mix(mix(a, b, tx), mix(c, d, tx), ty) * 1.41421356;
}

// Each octave doubles the frequency and, when tiling, the period, so every layer still tiles over
// the original period. Amplitudes halve and the sum is divided by their total, e.g. 0.875 for
// three octaves; seeds step by 977 per octave.
double fbm(double x, double y, int octaves, int period, uint32_t seed) {
    double sum = 0, amplitude = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * gradientNoise(x, y, period, seed + 977u * static_cast<uint32_t>(i));
        norm += amplitude;
        x *= 2;
        y *= 2;
        if (period > 0) period *= 2;
        amplitude *= 0.5;
    }
    return sum / norm;
}

double bayer(int x, int y) {
    static const int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The low two bits take the position modulo 4; (m + 0.5) / 16 − 0.5 gives thresholds from
    // −0.46875 for 0 to 0.46875 for 15.
    return (matrix[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
}

uint8_t toByte(double v, int x, int y) {
    // Rounds by adding 0.5 before floor, shifted by up to about ±0.42 of a step; e.g. 0.5 gives
    // 127.5 + 0.5 = 128 plus the offset, so neighbouring pixels land on 127 or 128.
    const double scaled = std::floor(clamp01(v) * 255.0 + 0.5 + bayer(x, y) * 0.9);
    return static_cast<uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

// Bytes per pixel come from depth / 8. Pixels are written in B, G, R order, with alpha fourth only
// at 4 bytes.
TgaPicture trueColourPicture(Canvas& canvas, int depth, int imageType) {
    TgaPicture picture;
    picture.imageType = imageType;
    picture.width = canvas.width;
    picture.height = canvas.height;
    picture.depth = depth;
    const int bytes = depth / 8;
    picture.pixels.assign(static_cast<size_t>(canvas.width) * canvas.height * bytes, 0);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const double a = clamp01(canvas.coverAt(x, y));
            const Rgb c = canvas.at(x, y) * a;
            uint8_t b = toByte(c.b, x, y), g = toByte(c.g, x, y), r = toByte(c.r, x, y);
            uint8_t alpha = static_cast<uint8_t>(std::lround(a * 255.0));
            // A pixel whose three bytes dither to zero either gets a fixed non-zero triple (at
            // least half covered) or also loses its alpha.
            if ((b | g | r) == 0) {
                if (a >= 0.5) {
                    b = 3;
                    g = 1;
                    r = 2;
                } else {
                    alpha = 0;
                }
            }
            uint8_t* p = picture.pixels.data() + (static_cast<size_t>(y) * canvas.width + x) * bytes;
            p[0] = b;
            p[1] = g;
            p[2] = r;
            if (bytes == 4) p[3] = alpha;
        }
    return picture;
}

TgaPicture lightPicture(Canvas& canvas, int depth, int imageType) {
    TgaPicture picture;
    picture.imageType = imageType;
    picture.width = canvas.width;
    picture.height = canvas.height;
    picture.depth = depth;
    const int bytes = depth / 8;
    picture.pixels.assign(static_cast<size_t>(canvas.width) * canvas.height * bytes, 0);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const Rgb c = canvas.at(x, y) * clamp01(canvas.coverAt(x, y));
            uint8_t* p = picture.pixels.data() + (static_cast<size_t>(y) * canvas.width + x) * bytes;
            p[0] = toByte(c.b, x, y);
            p[1] = toByte(c.g, x, y);
            p[2] = toByte(c.r, x, y);
            // Alpha is the brightest dithered byte, so a black pixel gets alpha zero.
            if (bytes == 4) p[3] = std::max({p[0], p[1], p[2]});
        }
    return picture;
}

// Median-cut palettes and nearest-colour mapping.
#include "pictures/quantise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

using Colour = std::array<int, 3>;

// A bucket of 8-bit colours with duplicates kept, so pixel counts weight both the choice of which
// box to split and the box's average colour.
struct Box {
    std::vector<Colour> colours;
    // Picks the channel with the widest range, weighted green 4, red 3, blue 2. Ties keep the
    // earlier channel: a red range of 40 (score 120) beats a green range of 30 (also 120).
    int longestChannel() const {
        int best = 0, bestRange = -1;
        for (int c = 0; c < 3; ++c) {
            int lo = 255, hi = 0;
            for (const Colour& k : colours) {
                lo = std::min(lo, k[c]);
                hi = std::max(hi, k[c]);
            }
            // Green weighs most for the eye, blue least.
            const int range = (hi - lo) * (c == 1 ? 4 : (c == 0 ? 3 : 2));
            if (range > bestRange) {
                bestRange = range;
                best = c;
            }
        }
        return best;
    }
    // Unweighted widest channel range, used only to score which box to split.
    int spread() const {
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (const Colour& k : colours)
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], k[c]);
                hi[c] = std::max(hi[c], k[c]);
            }
        return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    }
};

// Clamps to 0..1 and rounds to 0..255; for example 0.5 becomes 128.
int channel(double v) { return static_cast<int>(std::lround(clamp01(v) * 255.0)); }

}  // namespace

// Collects pixels whose coverage is at least the threshold, then repeatedly halves a box at the
// median of its weighted longest channel until there are count boxes. Each box's rounded mean
// becomes one entry. If no pixel qualifies, the palette is empty.
std::vector<uint32_t> medianCutPalette(const Canvas& canvas, int count, double threshold) {
    Box all;
    for (size_t i = 0; i < canvas.colour.size(); ++i)
        if (canvas.cover[i] >= threshold) {
            const Rgb& c = canvas.colour[i];
            all.colours.push_back({channel(c.r), channel(c.g), channel(c.b)});
        }
    std::vector<Box> boxes;
    if (!all.colours.empty()) boxes.push_back(std::move(all));
    while (static_cast<int>(boxes.size()) < count) {
        // Split the box with the most pixels times spread.
        size_t pick = boxes.size();
        long best = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const long score = static_cast<long>(boxes[i].colours.size()) * boxes[i].spread();
            // A box with one colour, or with identical colours (spread 0), scores 0 and is never
            // split. When only such boxes remain the loop breaks, giving fewer than count entries.
            if (boxes[i].colours.size() > 1 && score > best) {
                best = score;
                pick = i;
            }
        }
        if (pick == boxes.size()) break;
        Box& box = boxes[pick];
        const int c = box.longestChannel();
        // The lower half stays in place and the upper half moves to a new box; with 5 colours,
        // half is 2, so 2 stay and 3 move. Both halves are non-empty, so n below is never 0.
        std::stable_sort(box.colours.begin(), box.colours.end(),
                         [c](const Colour& a, const Colour& b) { return a[c] < b[c]; });
        const size_t half = box.colours.size() / 2;
        Box upper;
        upper.colours.assign(box.colours.begin() + static_cast<long>(half), box.colours.end());
        box.colours.resize(half);
        boxes.push_back(std::move(upper));
    }
    std::vector<uint32_t> palette;
    for (const Box& box : boxes) {
        long sum[3] = {0, 0, 0};
        for (const Colour& k : box.colours)
            for (int c = 0; c < 3; ++c) sum[c] += k[c];
        const long n = static_cast<long>(box.colours.size());
        // Adding n / 2 before dividing rounds each channel's mean to the nearest integer instead
        // of truncating.
        const uint32_t r = static_cast<uint32_t>((sum[0] + n / 2) / n), g = static_cast<uint32_t>((sum[1] + n / 2) / n),
                       b = static_cast<uint32_t>((sum[2] + n / 2) / n);
        palette.push_back((r << 16) | (g << 8) | b);
    }
    return palette;
}

// Uses weighted squared distance with the same 3/4/2 channel weights as longestChannel, and the
// earliest entry wins ties. Returns -1 when no entry is usable; usable must be at least as long as
// palette.
int nearestEntry(const std::vector<uint32_t>& palette, const std::vector<bool>& usable, int r, int g, int b) {
    int best = -1;
    long bestDistance = 0;
    for (size_t i = 0; i < palette.size(); ++i) {
        if (!usable[i]) continue;
        const int pr = (palette[i] >> 16) & 255, pg = (palette[i] >> 8) & 255, pb = palette[i] & 255;
        const long d = 3L * (pr - r) * (pr - r) + 4L * (pg - g) * (pg - g) + 2L * (pb - b) * (pb - b);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

std::vector<uint8_t> mapToPalette(const Canvas& canvas, const std::vector<uint32_t>& palette,
                                  const std::vector<bool>& usable, double threshold, uint8_t transparentIndex) {
    std::vector<uint8_t> out(canvas.colour.size(), transparentIndex);
    // Caches results by dithered colour, so a repeated colour searches the palette only once.
    std::map<uint32_t, int> cache;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const size_t i = static_cast<size_t>(y) * canvas.width + x;
            if (canvas.cover[i] < threshold) continue;
            const Rgb& c = canvas.colour[i];
            // The same Bayer offset is added to all three channels, nudging brightness by position
            // without shifting hue.
            const double d = bayer(x, y) * 6.0 / 255.0;
            const int r = channel(c.r + d), g = channel(c.g + d), b = channel(c.b + d);
            const uint32_t key = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
            auto found = cache.find(key);
            if (found == cache.end()) found = cache.emplace(key, nearestEntry(palette, usable, r, g, b)).first;
            out[i] = static_cast<uint8_t>(found->second);
        }
    return out;
}

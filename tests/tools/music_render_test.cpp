// The whole module rendered with libopenmpt: headroom, no clipping, sound
// in every section, order 24 row 62 at 191.76 s and silence from there on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>

namespace {

struct Rendering {
    double peak = 0.0;
    long clipped = 0;
    double secondsAt24Row62 = -1.0;
    double seconds = 0.0;
    std::vector<double> energyPerOrder = std::vector<double>(25, 0.0);
    std::vector<long> framesPerOrder = std::vector<long>(25, 0);
    double energyAfter24Row62 = 0.0;
    long framesAfter24Row62 = 0;
};

// Renders in blocks of 1 ms and attributes each block to the order and row
// the player reports when the block starts.
const Rendering& rendering() {
    static const Rendering result = [] {
        std::ifstream file(SHOW_DIR "/zumtrack.xm", std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        openmpt::module module(bytes);
        module.set_repeat_count(0);
        constexpr int rate = 48000;
        constexpr int block = 48;
        std::vector<float> left(block), right(block);
        Rendering r;
        long frames = 0;
        for (;;) {
            const int order = module.get_current_order();
            const int row = module.get_current_row();
            if (r.secondsAt24Row62 < 0.0 && (order > 24 || (order == 24 && row >= 62))) {
                r.secondsAt24Row62 = static_cast<double>(frames) / rate;
            }
            const std::size_t n = module.read(rate, block, left.data(), right.data());
            if (n == 0) break;
            double energy = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                for (float v : {left[i], right[i]}) {
                    const double a = std::fabs(static_cast<double>(v));
                    r.peak = std::max(r.peak, a);
                    if (a >= 0.999) ++r.clipped;
                    energy += a * a;
                }
            }
            if (order >= 0 && order < 25) {
                r.energyPerOrder[static_cast<std::size_t>(order)] += energy;
                r.framesPerOrder[static_cast<std::size_t>(order)] += static_cast<long>(n);
            }
            if (r.secondsAt24Row62 >= 0.0) {
                r.energyAfter24Row62 += energy;
                r.framesAfter24Row62 += static_cast<long>(n);
            }
            frames += static_cast<long>(n);
        }
        r.seconds = static_cast<double>(frames) / rate;
        return r;
    }();
    return result;
}

double rms(double energy, long frames) { return frames > 0 ? std::sqrt(energy / (2.0 * frames)) : 0.0; }

TEST(MusicRender, PeakBelowFullScaleWithoutClipping) {
    const Rendering& r = rendering();
    EXPECT_EQ(r.clipped, 0);
    EXPECT_LT(r.peak, 0.89) << "less than 1 dB of headroom";
    EXPECT_GT(r.peak, 0.3) << "far too quiet";
}

TEST(MusicRender, DynamicsFollowTheStory) {
    // RMS over orders: the intro and the dreamy section sit well below the
    // grooves, and the finale is the loudest stretch, clearly above the
    // first groove.
    const Rendering& r = rendering();
    auto level = [&](int first, int last) {
        double energy = 0.0;
        long frames = 0;
        for (int order = first; order <= last; ++order) {
            energy += r.energyPerOrder[static_cast<std::size_t>(order)];
            frames += r.framesPerOrder[static_cast<std::size_t>(order)];
        }
        return 20.0 * std::log10(rms(energy, frames));
    };
    const double intro = level(0, 0), groove = level(2, 4), dreamy = level(8, 9), drop = level(12, 12),
                 finale = level(19, 22);
    EXPECT_LT(intro, groove - 3.0);
    EXPECT_LT(dreamy, groove - 1.5);
    EXPECT_GT(drop, groove);
    EXPECT_GT(finale, groove + 2.5);
    for (int order = 0; order < 19; ++order) EXPECT_LT(level(order, order), finale) << "order " << order;
}

TEST(MusicRender, ReachesOrder24Row62At191Point76Seconds) {
    const Rendering& r = rendering();
    // 24 x 64 + 62 = 1598 rows of 0.12 s.
    EXPECT_NEAR(r.secondsAt24Row62, 191.76, 191.8 * 0.01);
    EXPECT_NEAR(r.secondsAt24Row62, 191.76, 0.01);
    // The module ends after order 24 instead of looping (libopenmpt adds a
    // tenth of a second of release after the last row).
    EXPECT_NEAR(r.seconds, 192.0, 0.2);
}

TEST(MusicRender, EveryOrderSoundsAndTheEndIsSilent) {
    const Rendering& r = rendering();
    for (int order = 0; order < 24; ++order) {
        const double level = rms(r.energyPerOrder[static_cast<std::size_t>(order)],
                                 r.framesPerOrder[static_cast<std::size_t>(order)]);
        EXPECT_GT(level, 0.02) << "order " << order << " is nearly silent";
    }
    ASSERT_GT(r.framesAfter24Row62, 4000);
    EXPECT_LT(rms(r.energyAfter24Row62, r.framesAfter24Row62), 1e-4);
}

}  // namespace

// Part three on the virtual machine: the fade-in from black, the fade-out
// from position 9 row 52, the zoom echo of the previous frame and the
// carousel's first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/frame.h"
#include "engine3d/scene_draw.h"
#include "image/image.h"
#include "parts/parts.h"
#include "runner/assets.h"
#include "runner/music_clock.h"
#include "support/part_pictures.h"
#include "support/show_folder.h"
#include "support/virtual_show.h"

namespace {

using part_pictures::allBlack;

// The fade levels (0..255) that turn every byte of the presented frame into
// the byte shown, as a closed range; empty (low > high) when none does.
struct FadeRange {
    int low = 0;
    int high = 255;
};

FadeRange fadeRangeOf(const uint32_t* source, const uint32_t* shown) {
    static bool seen[256][256];
    std::memset(seen, 0, sizeof seen);
    for (int i = 0; i < 64000; ++i) {
        for (int shift = 0; shift < 24; shift += 8) seen[(source[i] >> shift) & 255][(shown[i] >> shift) & 255] = true;
    }
    bool possible[256];
    std::fill(std::begin(possible), std::end(possible), true);
    for (int s = 0; s < 256; ++s) {
        for (int d = 0; d < 256; ++d) {
            if (!seen[s][d]) continue;
            for (int f = 0; f < 256; ++f) {
                if (fadeTable[f * 256 + s] != d) possible[f] = false;
            }
        }
    }
    FadeRange range{256, -1};
    for (int f = 0; f < 256; ++f) {
        if (!possible[f]) continue;
        range.low = std::min(range.low, f);
        range.high = std::max(range.high, f);
    }
    return range;
}

struct Shown {
    int32_t t;
    int32_t position;
    int32_t row;
    FadeRange fade;
    bool black;
};

// The pulse the fade is built from: 185..255.
double pulse(double t) { return static_cast<float>(35.0 * std::sin(0.02532 * t) + 220.0); }

int truncatedFade(double level) { return static_cast<int>(static_cast<float>(std::clamp(level, 0.0, 255.0))); }

bool reached(int32_t position, int32_t row, int32_t p, int32_t r) { return position * 64 + row >= p * 64 + r; }

class PartThree : public ::testing::Test {
protected:
    void SetUp() override {
        if (!generatedPicturesExist()) GTEST_SKIP() << "the generated pictures are not built";
        harness = std::make_unique<PartHarness>();
        harness->onPicture = [this](uint32_t, const uint32_t* picture) {
            shown.push_back(Shown{refreshCount.load(), musicPosition.load(), musicRow.load(),
                                  fadeRangeOf(frame, picture), allBlack(picture)});
            if (frames.size() < keptFrames) frames.emplace_back(frame, frame + 64000);
        };
    }
    std::unique_ptr<PartHarness> harness;
    std::vector<Shown> shown;
    std::vector<std::vector<uint32_t>> frames;
    size_t keptFrames = 12;
};

// The number of refreshes after which the scripted music reaches the mark.
uint32_t refreshesUntil(const std::function<MusicTime(uint32_t)>& music, int32_t p, int32_t r) {
    uint32_t n = 0;
    while (!reached(music(n).position, music(n).row, p, r)) ++n;
    return n;
}

TEST_F(PartThree, FadesInFromBlackThenOutFromRow52AndEndsAtRow62) {
    const auto music = musicFrom(8, 15);
    harness->setMusic(music);
    harness->run(runPartThree, 9, 62);
    ASSERT_EQ(shown.size(), refreshesUntil(music, 9, 62));

    // The first frame is presented at fade 0 and holds only the carousel.
    EXPECT_EQ(shown[0].t, 0);
    EXPECT_TRUE(shown[0].black);
    EXPECT_FALSE(allBlack(frames[0].data()));

    int32_t fadeOutStart = -1;
    int fadeOutFrames = 0;
    for (size_t n = 0; n < shown.size(); ++n) {
        const Shown& s = shown[n];
        ASSERT_EQ(s.t, static_cast<int32_t>(n));  // refreshCount counts from the part's start
        const double fadeIn = std::clamp(s.t * pulse(s.t) * 0.04, 0.0, 255.0);
        int expected = truncatedFade(fadeIn);
        if (reached(s.position, s.row, 9, 52)) {
            if (fadeOutStart < 0) fadeOutStart = s.t;
            expected = truncatedFade(255.0 - (s.t - fadeOutStart) * static_cast<float>(fadeIn) * 0.04);
            ++fadeOutFrames;
        }
        EXPECT_LE(s.fade.low, expected) << "frame " << n;
        EXPECT_GE(s.fade.high, expected) << "frame " << n;
        if (expected == 0) {
            EXPECT_TRUE(s.black) << "frame " << n;
        }
        if (n > 0 && n < 36) {
            // Rising by 0.04 x the pulse per refresh: 7.4 to 10.2.
            EXPECT_GE(expected, std::min(255, static_cast<int>(n * 7.4) - 1)) << n;
        }
        if (n >= 35 && fadeOutStart < 0) {
            EXPECT_EQ(expected, 255) << n;
        }
    }
    // A few fade-in levels worked by hand from t x (35 sin(0.02532 t) + 220)
    // x 0.04: the picture of refresh t fits that level.
    struct Pin {
        size_t t;
        int level;
    };
    for (const Pin& pin : {Pin{1, 8}, Pin{2, 17}, Pin{3, 26}, Pin{10, 91}, Pin{20, 189}}) {
        ASSERT_LT(pin.t, shown.size());
        EXPECT_LE(shown[pin.t].fade.low, pin.level) << "refresh " << pin.t;
        EXPECT_GE(shown[pin.t].fade.high, pin.level) << "refresh " << pin.t;
    }
    // The fade-out starts at 9/52 from full and is black after 25 refreshes.
    ASSERT_GT(fadeOutStart, 0);
    EXPECT_GT(fadeOutFrames, 26);
    const size_t first = static_cast<size_t>(fadeOutStart);
    EXPECT_LE(shown[first].fade.low, 255);
    EXPECT_GE(shown[first].fade.high, 254);
    EXPECT_TRUE(shown[first + 25].black);
    EXPECT_TRUE(shown.back().black);
    EXPECT_FALSE(shown[first - 1].black);
}

TEST_F(PartThree, StartedEarlyTheFadeFollowsThePulseUntilPosition8) {
    const auto music = musicFrom(7, 60);
    harness->setMusic(music);
    keptFrames = 0;
    harness->run(runPartThree, 8, 10);
    const uint32_t atPosition8 = refreshesUntil(music, 8, 0);
    ASSERT_GT(atPosition8, 10u);
    for (size_t n = 0; n < shown.size(); ++n) {
        const Shown& s = shown[n];
        const int expected =
            n < atPosition8 ? static_cast<int>(pulse(s.t)) : truncatedFade((s.t - atPosition8) * pulse(s.t) * 0.04);
        EXPECT_LE(s.fade.low, expected) << "frame " << n;
        EXPECT_GE(s.fade.high, expected) << "frame " << n;
    }
    EXPECT_TRUE(shown[atPosition8].black);
    EXPECT_FALSE(shown[atPosition8 - 1].black);
}

// The echo a frame starts from: the previous frame magnified about the
// centre at half brightness, pixels whose source falls outside the frame
// kept as they were.
std::vector<uint32_t> echoOf(const std::vector<uint32_t>& previous, uint32_t t) {
    const double theta = 0.04 * std::sin(0.02424 * t);
    const double zoom = 1.0 + 0.1 * std::sin(0.01 * t);
    const int32_t a = static_cast<int32_t>(zoom * 65536.0 * 0.9 * std::cos(theta));
    const int32_t b = static_cast<int32_t>(zoom * 65536.0 * 0.9 * std::sin(theta));
    const int32_t u0 = static_cast<int32_t>(10485760.0 - 160.0 * a);
    const int32_t v0 = static_cast<int32_t>(6553600.0 - 100.0 * a);
    std::vector<uint32_t> echo(previous);
    for (int32_t y = 0; y < 200; ++y) {
        for (int32_t x = 0; x < 320; ++x) {
            const int32_t u = u0 + x * a + y * b;
            const int32_t v = v0 + x * b + y * a;
            const int32_t m = (u >> 16) % 320 + 320 * ((v >> 16) % 200);
            if (m >= 0 && m < 64000) echo[y * 320 + x] = (previous[m] >> 1) & 0x7F7F7F;
        }
    }
    return echo;
}

TEST_F(PartThree, EachFrameStartsFromTheEchoOfThePreviousOne) {
    harness->setMusic(musicFrom(8, 15));
    harness->run(runPartThree, 8, 17);
    ASSERT_GE(frames.size(), 10u);

    // Frame 0: only the fourteen sprites of the carousel at t = 0 on black.
    std::vector<uint32_t> carousel(64000, 0);
    for (int j = 0; j < 7; ++j) {
        const double angle = j * 6.2831853 * 0.14285714285714285;
        const float x = static_cast<float>(75.0 * std::sin(angle));
        const float z = static_cast<float>(200.0 + 90.0 * std::cos(angle));
        drawPointSprite(carousel.data(), static_cast<const Image*>(assets[j % 2 == 0 ? 20 : 23]), x, -20, z, 160, 100);
        drawPointSprite(carousel.data(), static_cast<const Image*>(assets[48 + j]), x, 20, z, 160, 100);
    }
    EXPECT_TRUE(frames[0] == carousel);

    for (size_t n = 1; n < frames.size(); ++n) {
        const std::vector<uint32_t> echo = echoOf(frames[n - 1], static_cast<uint32_t>(n));
        int equal = 0;
        for (int i = 0; i < 64000; ++i) {
            const uint32_t got = frames[n][i], base = echo[i];
            for (int shift = 0; shift < 24; shift += 8) {
                ASSERT_GE((got >> shift) & 255, (base >> shift) & 255) << "frame " << n << " pixel " << i;
            }
            if (got == base) ++equal;
        }
        // Sprites add on top of the echo; everywhere else the echo shows.
        EXPECT_GT(equal, 32000) << "frame " << n;
    }
}

TEST_F(PartThree, AKeyEndsThePartAtTheEndOfThatFrame) {
    VirtualMachineOptions options;
    options.keys.push_back(ScriptedKey{40, 'x'});
    harness.reset();
    harness = std::make_unique<PartHarness>(options);
    int pictures = 0;
    harness->onPicture = [&](uint32_t, const uint32_t*) { ++pictures; };
    harness->setMusic(musicFrom(8, 15));
    harness->run(runPartThree, 9, 62);
    EXPECT_EQ(pictures, 40);
    EXPECT_TRUE(harness->machine().keyWaiting());
}

}  // namespace

// Part two on the virtual machine: the wait for position 6 row 4, the echo
// plane fed from the frame part one left, one kick of the rotation per
// eight-row window, the fade-out from position 8, and the set-up's draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/numeric.h"
#include "base/random.h"
#include "display/frame.h"
#include "image/image.h"
#include "parts/parts.h"
#include "runner/assets.h"
#include "runner/music_clock.h"
#include "support/part_pictures.h"
#include "support/show_folder.h"
#include "support/virtual_show.h"

namespace {

using part_pictures::emptyBobPictures;
using part_pictures::fillPattern;
using part_pictures::heldAt;

constexpr int pixels = 64000;

// The echo plane written out per pixel: the frame read at the rotated and
// scaled position, tiled by remainders with the dividend's sign, in place.
std::vector<uint32_t> expectedPlane(std::vector<uint32_t> plane, uint32_t t, float twist) {
    const double angle = 0.01 * t + twist;
    const int64_t c = truncToInt32(65536.0 * 1.6 * std::cos(angle));
    const int64_t s = truncToInt32(65536.0 * 1.6 * std::sin(angle));
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const auto u = static_cast<int32_t>(static_cast<uint32_t>(10485760 - 160 * s + x * s + y * c));
            const auto v = static_cast<int32_t>(static_cast<uint32_t>(72089600 - 100 * c + x * c - y * s));
            int32_t m = (u >> 16) % 320 + 320 * ((v >> 16) % 200);
            if (m < 0) m = 0;
            plane[y * 320 + x] = (plane[m] >> 1) & 0x7F7F7Fu;
        }
    }
    return plane;
}

// The fade levels present could have used to show the frame as the picture.
bool shownAtLevel(const uint32_t* picture, int level) {
    for (int k = 0; k < pixels; ++k) {
        uint32_t faded = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            faded |= uint32_t{fadeTable[level * 256 + ((frame[k] >> shift) & 255)]} << shift;
        }
        if (faded != (picture[k] & 0xFFFFFF)) return false;
    }
    return true;
}

class PartTwo : public ::testing::Test {
protected:
    void SetUp() override {
        if (!generatedPicturesExist()) GTEST_SKIP() << "the generated pictures are not built";
    }
    void open(uint32_t keyAt) {
        VirtualMachineOptions options;
        if (keyAt > 0) options.keys.push_back(ScriptedKey{keyAt, ' '});
        harness.reset();
        harness = std::make_unique<PartHarness>(options);
    }
    std::unique_ptr<PartHarness> harness;
};

TEST_F(PartTwo, WaitsWithoutDrawingUntilRow4OfPosition6) {
    open(0);
    fillPattern(5);
    const std::vector<uint32_t> pattern(frame, frame + pixels);
    harness->setMusic(musicFrom(5, 62));
    struct Seen {
        int32_t position, row;
        uint64_t hash;
        bool frameKept;
    };
    std::vector<Seen> seen;
    harness->onPicture = [&](uint32_t, const uint32_t*) {
        seen.push_back(Seen{musicPosition.load(), musicRow.load(), 0,
                            std::equal(pattern.begin(), pattern.end(), frame)});
    };
    harness->run(runPartTwo, 6, 8);
    for (size_t i = 0; i < seen.size(); ++i) seen[i].hash = harness->records[i].pictureHash;
    ASSERT_FALSE(seen.empty());
    size_t waited = 0;
    while (waited < seen.size() && seen[waited].position * 64 + seen[waited].row < 6 * 64 + 4) ++waited;
    // 5/62 to 6/4 is six rows: about 50 refreshes of an unchanged screen.
    EXPECT_GT(waited, 45u);
    EXPECT_LT(waited, 55u);
    for (size_t i = 0; i < waited; ++i) {
        EXPECT_TRUE(seen[i].frameKept) << i;
        EXPECT_EQ(seen[i].hash, seen[0].hash) << i;
    }
    ASSERT_LT(waited, seen.size());
    EXPECT_FALSE(seen[waited].frameKept);
    EXPECT_NE(seen[waited].hash, seen[0].hash);
    // Ends at 6/8.
    EXPECT_EQ(seen.back().row, 7);
}

TEST_F(PartTwo, KeyDuringTheWaitDrawsOneFrame) {
    open(10);
    fillPattern(6);
    harness->setMusic(heldAt(5, 62));
    harness->run(runPartTwo, 8, 15);
    ASSERT_EQ(harness->records.size(), 11u);
    EXPECT_EQ(harness->records[9].pictureHash, harness->records[0].pictureHash);
    EXPECT_NE(harness->records[10].pictureHash, harness->records[9].pictureHash);
}

TEST_F(PartTwo, EchoesStartFromTheFramePartOneLeft) {
    open(20);
    harness->setMusic(musicFrom(0, 20));
    harness->run(runPartOne, 5, 62);
    const std::vector<uint32_t> left(frame, frame + pixels);
    ASSERT_GT(std::count_if(left.begin(), left.end(), [](uint32_t p) { return p != 0; }), 1000);

    emptyBobPictures({27, 28, 32, 33});
    harness->setMusic(heldAt(6, 4));
    std::vector<uint32_t> first;
    uint32_t t = 0;
    harness->onPicture = [&](uint32_t, const uint32_t*) {
        if (!first.empty()) return;
        first.assign(frame, frame + pixels);
        t = static_cast<uint32_t>(refreshCount.load());
    };
    harness->run(runPartTwo, 6, 5);
    ASSERT_EQ(first.size(), static_cast<size_t>(pixels));
    // Row 4 opens a window: the first frame is already turned by one kick.
    EXPECT_EQ(first, expectedPlane(left, t, 0.5f));
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](uint32_t p) { return p != 0; }), 1000);
}

// Runs part two from position 6 row 0 to its end with an empty intensity
// buffer and a fresh pattern in the frame before every frame, and checks
// each frame against the plane and each picture against the fade. The run
// is shared by the suite's tests.
class PartTwoPlane : public PartTwo {
protected:
    struct Seen {
        int32_t position, row;
        uint32_t t;
        float twist;   // the twist whose plane the frame matches, -1 for none
        int fade;      // the expected fade level when the picture fits it, else -1
        bool black;
    };

    void runToTheEnd() {
        if (!seen.empty()) return;
        open(0);
        emptyBobPictures({27, 28, 32, 33});
        harness->setMusic(musicFrom(6, 0));
        fillPattern(1);
        std::vector<uint32_t> before(frame, frame + pixels);
        uint32_t fadeStart = 0;
        bool fading = false;
        harness->onPicture = [&](uint32_t, const uint32_t* picture) {
            Seen s{musicPosition.load(), musicRow.load(), static_cast<uint32_t>(refreshCount.load()), -1.0f, -1, true};
            const std::vector<uint32_t> now(frame, frame + pixels);
            if (s.position * 64 + s.row >= 6 * 64 + 4) {
                // Try the twist counts around the last one seen.
                const float last = seen.empty() || seen.back().twist < 0 ? 0.0f : seen.back().twist;
                for (float twist : {last, last + 0.5f, last + 1.0f, 0.0f}) {
                    if (expectedPlane(before, s.t, twist) == now) {
                        s.twist = twist;
                        break;
                    }
                }
                // The fade as the part computes it.
                const float pulse = static_cast<float>(64.0 * std::sin(0.03 * s.t) + 191.0);
                float level = pulse;
                if (s.position == 8 && !fading) {
                    fading = true;
                    fadeStart = s.t;
                }
                if (fading) {
                    level = static_cast<float>(std::clamp(255.0 - (s.t - fadeStart) * static_cast<double>(pulse) * 0.04,
                                                          0.0, 255.0));
                }
                const int expected = truncToInt32(level);
                if (shownAtLevel(picture, expected)) s.fade = expected;
            }
            s.black = std::all_of(picture, picture + pixels, [](uint32_t p) { return (p & 0xFFFFFF) == 0; });
            seen.push_back(s);
            fillPattern(static_cast<uint32_t>(seen.size()) + 1);
            before.assign(frame, frame + pixels);
        };
        harness->run(runPartTwo, 8, 15);
    }

    static std::vector<Seen> seen;
};

std::vector<PartTwoPlane::Seen> PartTwoPlane::seen;

TEST_F(PartTwoPlane, OneKickPerEightRowWindow) {
    runToTheEnd();
    ASSERT_FALSE(seen.empty());
    // Every drawn frame matches the plane at some twist, and the twist is
    // 0.5 per window entered (rows 3..6, 11..14, ... of each pattern).
    struct Pin {
        int32_t position, row;
        float twist;
    };
    const Pin pins[] = {{6, 4, 0.5f},  {6, 6, 0.5f},  {6, 7, 0.5f},  {6, 10, 0.5f}, {6, 11, 1.0f},
                        {6, 14, 1.0f}, {6, 19, 1.5f}, {6, 62, 4.0f}, {6, 63, 4.0f}, {7, 0, 4.0f},
                        {7, 2, 4.0f},  {7, 3, 4.5f},  {7, 59, 8.0f}, {8, 3, 8.5f},  {8, 14, 9.0f}};
    for (const Pin& pin : pins) {
        int frames = 0;
        for (const Seen& s : seen) {
            if (s.position != pin.position || s.row != pin.row) continue;
            EXPECT_EQ(s.twist, pin.twist) << pin.position << "/" << pin.row << " at refresh count " << s.t;
            ++frames;
        }
        EXPECT_GT(frames, 5) << pin.position << "/" << pin.row;  // a window lasts many frames
    }
    int drawn = 0;
    for (const Seen& s : seen) {
        if (s.position * 64 + s.row < 6 * 64 + 4) continue;
        ++drawn;
        EXPECT_GE(s.twist, 0.5f) << s.position << "/" << s.row;
    }
    EXPECT_GT(drawn, 1000);
    EXPECT_EQ(seen.back().position, 8);
    EXPECT_EQ(seen.back().row, 14);
}

TEST_F(PartTwoPlane, FadesOutFromPosition8) {
    runToTheEnd();
    int firstAtEight = -1;
    for (size_t i = 0; i < seen.size(); ++i) {
        const Seen& s = seen[i];
        if (s.position * 64 + s.row < 6 * 64 + 4) continue;
        EXPECT_GE(s.fade, 0) << "frame " << i << " at " << s.position << "/" << s.row;
        if (s.position == 8 && firstAtEight < 0) firstAtEight = static_cast<int>(i);
    }
    ASSERT_GE(firstAtEight, 0);
    // The pulse at a few refresh counts before position 8, worked by hand
    // from 64 sin(0.03 t) + 191: the picture is shown at exactly that level.
    struct Pulse {
        uint32_t t;
        int level;
    };
    const Pulse pulses[] = {{52, 254}, {100, 200}, {105, 190}, {157, 127}, {200, 173}};
    for (const Pulse& pulse : pulses) {
        auto at = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.t == pulse.t; });
        ASSERT_NE(at, seen.end()) << "no frame at refresh count " << pulse.t;
        EXPECT_EQ(at->fade, pulse.level) << "refresh count " << pulse.t;
    }
    // Before position 8 the pulse stays within 127..255; at 8 the fade jumps
    // to 255 and reaches black within 25 to 51 refreshes, and stays there.
    EXPECT_EQ(seen[firstAtEight].fade, 255);
    EXPECT_FALSE(seen[firstAtEight].black);
    for (int i = 0; i < firstAtEight; ++i) {
        if (seen[i].fade >= 0) {
            EXPECT_GE(seen[i].fade, 126);
        }
    }
    int blackFrom = -1;
    for (size_t i = firstAtEight; i < seen.size(); ++i) {
        if (seen[i].black && blackFrom < 0) blackFrom = static_cast<int>(i);
        if (blackFrom >= 0) {
            EXPECT_TRUE(seen[i].black) << i;
        }
    }
    ASSERT_GE(blackFrom, 0);
    EXPECT_GE(blackFrom - firstAtEight, 25);
    EXPECT_LE(blackFrom - firstAtEight, 51);
}

TEST_F(PartTwo, SetUpDrawsNineRandomValuesPerBob) {
    open(1);
    uint32_t expected = randomState;
    for (int i = 0; i < 64 * 9; ++i) expected = expected * 1103515245u + 12345u;
    harness->run(runPartTwo, 8, 15);
    EXPECT_EQ(randomState, expected);
}

}  // namespace

// Part four on the virtual machine: the sliding picture's phases (in at
// 10/16, pushed out from 11/54, the swarm once it has left), the gather
// events at 12/4-12/8, 13/4 and 14/4, the fade to black, the tile canvas and
// the part's draws from the shared random sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/random.h"
#include "display/frame.h"
#include "image/image.h"
#include "parts/parts.h"
#include "runner/assets.h"
#include "runner/music_clock.h"
#include "support/image_fixture.h"
#include "support/show_folder.h"
#include "support/virtual_show.h"

namespace {

// The sliding picture is replaced by a solid block of one colour, so its
// columns can be found in the frame exactly.
constexpr uint32_t markerColour = 0x00FF00FF;
constexpr int32_t markerWidth = 160;

struct Shown {
    int32_t t;
    int32_t position;
    int32_t row;
    bool frameZero;          // the frame is all zero (the swarm presents its own buffer)
    int32_t pictureFirst;    // first column wholly of the picture, -1 if none
    int32_t pictureEnd;      // one past its last such column
    bool stripZero;          // every frame column left of the picture is zero
    int maxChannel;          // of the picture shown
    double centralShare;     // share of the shown light within 60 pixels of the swarm's centre
};

bool reached(int32_t position, int32_t row, int32_t p, int32_t r) { return position * 64 + row >= p * 64 + r; }

Shown observe(const uint32_t* picture) {
    Shown s{};
    s.t = refreshCount.load();
    s.position = musicPosition.load();
    s.row = musicRow.load();
    s.frameZero = std::all_of(frame, frame + 64000, [](uint32_t p) { return p == 0; });
    s.pictureFirst = -1;
    s.pictureEnd = -1;
    for (int x = 0; x < 320; ++x) {
        bool whole = true;
        for (int y = 0; y < 200 && whole; ++y) whole = frame[y * 320 + x] == markerColour;
        if (!whole) continue;
        if (s.pictureFirst < 0) s.pictureFirst = x;
        s.pictureEnd = x + 1;
    }
    s.stripZero = true;
    for (int y = 0; y < 200 && s.pictureFirst > 0; ++y) {
        for (int x = 0; x < s.pictureFirst; ++x) s.stripZero = s.stripZero && frame[y * 320 + x] == 0;
    }
    const double t = s.t;
    const int cx = static_cast<int>(std::sin(t * 0.02) * 50 + 160);
    const int cy = static_cast<int>(std::cos(t * 0.0053) * 40 + 100);
    double all = 0, central = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint32_t p = picture[y * 320 + x];
            const int light = static_cast<int>((p & 255) + ((p >> 8) & 255) + ((p >> 16) & 255));
            s.maxChannel = std::max({s.maxChannel, static_cast<int>(p & 255), static_cast<int>((p >> 8) & 255),
                                     static_cast<int>((p >> 16) & 255)});
            all += light;
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 60 * 60) central += light;
        }
    }
    s.centralShare = all > 0 ? central / all : 0;
    return s;
}

// The whole part, music from 9/62 to its end mark, with the sliding picture
// replaced by the marker. Each test runs in a process of its own: the runs
// are made when a test first asks for them, so each process makes only the
// ones its test reads.
struct WholeRun {
    std::vector<Shown> shown;
    std::vector<uint64_t> hashes;
    uint32_t stateBefore = 0;
    uint32_t stateAfter = 0;
};

// Runs the part with the marker in place of the sliding picture.
void runWithMarker(PartHarness& harness, int32_t endPosition, int32_t endRow) {
    auto marker = makeSolidImage(markerWidth, 200, markerColour);
    void* sliding = assets[3];
    assets[3] = marker.get();
    harness.run(runPartFour, endPosition, endRow);
    assets[3] = sliding;
}

const WholeRun& wholeRun() {
    static const WholeRun run = [] {
        WholeRun whole;
        PartHarness harness;
        harness.onPicture = [&](uint32_t, const uint32_t* picture) { whole.shown.push_back(observe(picture)); };
        harness.setMusic(musicFrom(9, 62));
        whole.stateBefore = randomState;
        runWithMarker(harness, 14, 62);
        whole.stateAfter = randomState;
        for (const RefreshRecord& record : harness.records) whole.hashes.push_back(record.pictureHash);
        return whole;
    }();
    return run;
}

// The pictures of the same part with the music held at 12/3 from there on,
// as long as the whole run: the swarm never gathers.
const std::vector<uint64_t>& neverGatheredHashes() {
    static const std::vector<uint64_t> hashes = [] {
        const auto music = musicFrom(9, 62);
        const auto length = static_cast<uint32_t>(wholeRun().shown.size());
        PartHarness harness;
        harness.setMusic([music, length](uint32_t n) {
            MusicTime time = music(n);
            if (time.position * 64 + time.row >= 12 * 64 + 3) time = MusicTime{12, 3};
            if (n >= length) time = MusicTime{14, 62};
            return time;
        });
        runWithMarker(harness, 14, 62);
        std::vector<uint64_t> out;
        for (const RefreshRecord& record : harness.records) out.push_back(record.pictureHash);
        return out;
    }();
    return hashes;
}

class PartFour : public ::testing::Test {
protected:
    void SetUp() override {
        if (!generatedPicturesExist()) GTEST_SKIP() << "the generated pictures are not built";
    }
    const std::vector<Shown>& shown() const { return wholeRun().shown; }
    // First frame whose music has reached the mark.
    size_t firstAt(int32_t p, int32_t r) const {
        for (size_t n = 0; n < shown().size(); ++n) {
            if (reached(shown()[n].position, shown()[n].row, p, r)) return n;
        }
        return shown().size();
    }
};

// The intro offset L: 4 per refresh since the picture started moving, at
// most 180, plus the wobble (the part starts with refreshCount 0).
int32_t introOffset(int32_t t, int32_t movingStart) {
    int32_t offset = movingStart < 0 ? 0 : std::min(static_cast<int32_t>((t - movingStart) * 4.0), 180);
    return static_cast<int32_t>(std::sin(static_cast<uint32_t>(t) * 0.0343763) * 60.5 + offset);
}

void expectPictureAt(const Shown& s, int32_t offset, size_t n) {
    const int32_t first = std::max(offset, 0);
    const int32_t end = std::min(offset + markerWidth, 320);
    if (end <= first) {
        EXPECT_EQ(s.pictureFirst, -1) << "frame " << n;
        return;
    }
    EXPECT_EQ(s.pictureFirst, first) << "frame " << n << " offset " << offset;
    EXPECT_EQ(s.pictureEnd, end) << "frame " << n << " offset " << offset;
}

TEST_F(PartFour, PictureSlidesInAt10_16AndIsPushedOutFrom11_54) {
    const size_t moving = firstAt(10, 16);
    const size_t pushOut = firstAt(11, 54);
    ASSERT_LT(moving, pushOut);
    ASSERT_LT(pushOut, shown().size());
    for (size_t n = 0; n < moving; ++n) {
        EXPECT_EQ(shown()[n].pictureFirst, -1) << "frame " << n;  // wholly off the left edge
        EXPECT_FALSE(shown()[n].frameZero) << "frame " << n;
    }
    int32_t lastIntroOffset = 0;
    for (size_t n = moving; n < pushOut; ++n) {
        lastIntroOffset = introOffset(shown()[n].t, static_cast<int32_t>(moving));
        expectPictureAt(shown()[n], lastIntroOffset - markerWidth - 40, n);
        // Left of the picture the trail buffer shows, black before the swarm.
        EXPECT_TRUE(shown()[n].stripZero) << "frame " << n;
    }
    // The push-out continues from the last intro offset at 12 per refresh.
    size_t n = pushOut;
    for (; n < shown().size(); ++n) {
        const int32_t offset = lastIntroOffset - markerWidth - 40 + static_cast<int32_t>(n - pushOut) * 12;
        if (offset >= 320) break;
        expectPictureAt(shown()[n], offset, n);
        EXPECT_FALSE(shown()[n].frameZero) << "frame " << n;
    }
    // Once the picture has left, the swarm presents its own buffer and the
    // frame stays cleared.
    ASSERT_LT(n, shown().size());
    EXPECT_LE(n - pushOut, static_cast<size_t>((360 + markerWidth - lastIntroOffset) / 12 + 1));
    for (size_t k = n; k < shown().size(); ++k) {
        ASSERT_TRUE(shown()[k].frameZero) << "frame " << k;
        ASSERT_EQ(shown()[k].pictureFirst, -1) << "frame " << k;
    }
    EXPECT_GT(shown()[n].maxChannel, 0);
}

TEST_F(PartFour, SwarmGathersAt12_8ScattersAt13_4AndGathersAgainAt14_4) {
    const size_t gatherEvent = firstAt(12, 4);
    const size_t gatherRise = firstAt(12, 8);
    const size_t scatter = firstAt(13, 4);
    const size_t finalEvent = firstAt(14, 4);
    ASSERT_LT(finalEvent, shown().size());
    auto meanShare = [&](size_t from, size_t to) {
        double sum = 0;
        for (size_t n = from; n < to; ++n) sum += shown()[n].centralShare;
        return sum / static_cast<double>(to - from);
    };
    const double scatteredBefore = meanShare(gatherEvent - 40, gatherEvent);
    const double waiting = meanShare(gatherEvent, gatherRise);
    const double gathered = meanShare(gatherEvent + 72, scatter);
    const double scatteredAgain = meanShare(scatter + 72, finalEvent);
    const double gatheredAgain = meanShare(finalEvent + 72, finalEvent + 99);
    const double rising = meanShare(gatherRise + 8, gatherRise + 16);
    // Gathered, about half the light falls within 60 pixels of the swarm's
    // centre; scattered, about a fifth (the odd particles' second sprites
    // stay scattered throughout).
    EXPECT_LT(waiting, 1.5 * scatteredBefore);  // 12/4 to 12/8: still scattered
    EXPECT_GT(rising, 1.3 * waiting);            // from 12/8 on it gathers
    EXPECT_GT(gathered, 1.5 * scatteredBefore);
    EXPECT_GT(gathered, 1.5 * waiting);
    EXPECT_LT(1.5 * scatteredAgain, gathered);
    EXPECT_GT(gatheredAgain, 1.5 * scatteredAgain);
}

TEST_F(PartFour, GatherActsFrom12_8NotAt12_4) {
    const std::vector<uint64_t>& gathered = wholeRun().hashes;
    const std::vector<uint64_t>& never = neverGatheredHashes();
    ASSERT_EQ(never.size(), gathered.size());
    const size_t gatherRise = firstAt(12, 8);
    const size_t scatter = firstAt(13, 4);
    const size_t finalEvent = firstAt(14, 4);
    // Up to 12/8, the event at 12/4 included, gather stays 0: the same
    // pictures as without any event.
    for (size_t n = 0; n < gatherRise; ++n) ASSERT_EQ(gathered[n], never[n]) << "frame " << n;
    for (size_t n = gatherRise; n < scatter; ++n) ASSERT_NE(gathered[n], never[n]) << "frame " << n;
    // Scattering from 13/4 takes 71 refreshes. (The pictures do not become
    // equal afterwards: a one-step difference can survive the halving of the
    // trails indefinitely.)
    for (size_t n = scatter; n < scatter + 60; ++n) ASSERT_NE(gathered[n], never[n]) << "frame " << n;
    for (size_t n = finalEvent + 1; n < finalEvent + 100; ++n) ASSERT_NE(gathered[n], never[n]) << "frame " << n;
}

TEST_F(PartFour, FadesToBlackWithin100RefreshesFrom14_4) {
    const size_t finalEvent = firstAt(14, 4);
    ASSERT_LT(finalEvent + 100, shown().size());
    for (size_t n = finalEvent - 30; n < finalEvent; ++n) EXPECT_GT(shown()[n].maxChannel, 0) << "frame " << n;
    for (size_t n = finalEvent; n < shown().size(); ++n) {
        const double fade = std::clamp(255.0 - static_cast<double>(n - finalEvent) * 255.0 * 0.01, 0.0, 255.0);
        // A channel shown at fade f is at most f (fadeTable: c x f / 256).
        EXPECT_LE(shown()[n].maxChannel, static_cast<int>(fade)) << "frame " << n;
        if (n >= finalEvent + 100) {
            EXPECT_EQ(shown()[n].maxChannel, 0) << "frame " << n;
        }
    }
    EXPECT_GT(shown()[finalEvent + 50].maxChannel, 0);
}

TEST_F(PartFour, TileCanvasKeepsItsFillBelowRow250) {
    // The canvas is redrawn every frame of the intro: 100 refreshes of it
    // leave it as the rest of the intro and the push-out do.
    VirtualMachineOptions options;
    options.keys.push_back(ScriptedKey{100, 'x'});
    PartHarness harness(options);
    harness.setMusic(musicFrom(9, 62));
    runWithMarker(harness, 14, 62);
    const auto* pixels = reinterpret_cast<const uint32_t*>(static_cast<Image*>(assets[14])->pixels);
    const std::vector<uint32_t> canvas(pixels, pixels + 65536);
    for (int i = 250 * 256; i < 65536; ++i) ASSERT_EQ(canvas[i] & 0xFFFFFF, 0x401023u) << i;
    // Every tile is in from refresh 77 on: the tile picture shows in every
    // 32 x 32 cell above row 250.
    for (int cell = 0; cell < 64; ++cell) {
        const int top = 32 * (cell / 8), left = 32 * (cell % 8);
        int tilePixels = 0;
        for (int y = top; y < std::min(top + 32, 250); ++y) {
            for (int x = left; x < left + 32; ++x) tilePixels += (canvas[y * 256 + x] & 0xFFFFFF) != 0x401023u;
        }
        EXPECT_GT(tilePixels, 0) << "cell " << cell;
    }
}

TEST_F(PartFour, DrawsFourThousandNumbersFromTheSharedSequence) {
    uint32_t state = wholeRun().stateBefore;
    for (int i = 0; i < 4000; ++i) state = state * 1103515245u + 12345u;
    EXPECT_EQ(wholeRun().stateAfter, state);
}

TEST(PartFourKeys, AKeyDuringTheSwarmEndsThePartAtTheEndOfThatFrame) {
    if (!generatedPicturesExist()) GTEST_SKIP() << "the generated pictures are not built";
    VirtualMachineOptions options;
    options.keys.push_back(ScriptedKey{300, 'x'});
    PartHarness harness(options);
    int pictures = 0;
    bool swarm = false;
    harness.onPicture = [&](uint32_t, const uint32_t*) {
        ++pictures;
        swarm = std::all_of(frame, frame + 64000, [](uint32_t p) { return p == 0; });
    };
    harness.setMusic(musicFrom(11, 54));
    harness.run(runPartFour, 14, 62);
    EXPECT_EQ(pictures, 300);
    EXPECT_TRUE(swarm);
    EXPECT_TRUE(harness.machine().keyWaiting());
}

}  // namespace

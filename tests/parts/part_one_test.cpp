// Part one on the virtual machine: its phases by music position, the bobs
// fading in during position 0, the band flashes by row, "go!" for 51
// refreshes, black from position 5 row 46, the grey mode's direct writes and
// the set-up's random draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/random.h"
#include "display/frame.h"
#include "display/vbe.h"
#include "draw2d/blit.h"
#include "draw2d/font.h"
#include "image/image.h"
#include "parts/parts.h"
#include "runner/assets.h"
#include "runner/music_clock.h"
#include "support/part_pictures.h"
#include "support/show_folder.h"
#include "support/virtual_show.h"

namespace {

using part_pictures::allBlack;
using part_pictures::emptyBobPictures;
using part_pictures::fillPattern;
using part_pictures::heldAt;

constexpr int pixels = 64000;

Image& slot(int n) {
    return *static_cast<Image*>(assets[n]);
}

// Every channel through fadeTable at level 255, as present shows it.
uint32_t fadedFull(uint32_t p) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= uint32_t{fadeTable[255 * 256 + ((p >> shift) & 255)]} << shift;
    return out;
}

bool presentedAtFull(const uint32_t* shown) {
    for (int k = 0; k < pixels; ++k) {
        if (shown[k] != (fadedFull(frame[k]) & 0xFFFFFF)) return false;
    }
    return true;
}

class PartOne : public ::testing::Test {
protected:
    void SetUp() override {
        if (!generatedPicturesExist()) GTEST_SKIP() << "the generated pictures are not built";
    }
    // A harness whose machine has a key waiting from the given refresh.
    void open(uint32_t keyAt, int bits = 32) {
        VirtualMachineOptions options;
        if (keyAt > 0) options.keys.push_back(ScriptedKey{keyAt, ' '});
        // One harness at a time: each loads and frees the shared assets.
        harness.reset();
        harness = std::make_unique<PartHarness>(options, bits);
    }
    std::unique_ptr<PartHarness> harness;
};

TEST_F(PartOne, KeyAtTheFirstTestEndsAfterOneFrame) {
    open(1);
    harness->setMusic(musicFrom(0, 0));
    harness->run(runPartOne, 5, 62);
    EXPECT_EQ(harness->records.size(), 1u);
}

// The picture of a main-phase frame at full background level without any
// overlay: the frame folded into itself in place (reads of pixels already
// rewritten see the new ones), halved, with each bob pixel of the new frame
// cross-faded over it by weight.
std::vector<uint32_t> expectedMainPicture(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                                          uint32_t t, int weight) {
    std::vector<uint32_t> current = before;
    std::vector<uint32_t> picture(pixels);
    const uint32_t scroll = (t * 320u) % 16000u;
    for (int k = 0; k < pixels; ++k) {
        const uint32_t source = current[(4 * (scroll + k)) % pixels];
        uint32_t background = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            background |= uint32_t{static_cast<uint32_t>(((source >> shift) & 255) * 255 >> 8) >> 1} << shift;
        }
        // A pixel of the new frame that is not the background is a bob's;
        // one that equals it fades to the same colour either way. Each
        // channel moves weight / 256 of the way, truncated toward zero.
        uint32_t faded = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int from = static_cast<int>((background >> shift) & 255);
            const int to = static_cast<int>((after[k] >> shift) & 255);
            faded |= static_cast<uint32_t>(from + (to - from) * weight / 256) << shift;
        }
        picture[k] = faded;
        current[k] = after[k];
    }
    return picture;
}

TEST_F(PartOne, InPositionZeroTheBobsFadeInByRow) {
    struct Case {
        int row;
        int weight;
    };
    for (const Case c : {Case{0, 0}, Case{32, 128}, Case{63 - 1, 248}}) {
        std::vector<std::vector<uint32_t>> shownPictures, frames;
        std::vector<uint32_t> times;
        open(3);
        harness->setMusic(heldAt(0, c.row));
        harness->onPicture = [&](uint32_t, const uint32_t* picture) {
            shownPictures.emplace_back(picture, picture + pixels);
            frames.emplace_back(frame, frame + pixels);
            times.push_back(static_cast<uint32_t>(refreshCount.load()));
        };
        harness->run(runPartOne, 5, 62);
        ASSERT_EQ(shownPictures.size(), 3u);
        std::vector<uint32_t> before(pixels, 0);  // the part clears the frame
        for (size_t i = 0; i < 3; ++i) {
            const std::vector<uint32_t> expected = expectedMainPicture(before, frames[i], times[i], c.weight);
            for (int k = 0; k < pixels; ++k) {
                ASSERT_EQ(shownPictures[i][k], expected[k]) << "row " << c.row << " frame " << i << " pixel " << k;
            }
            before = frames[i];
        }
        // At row 0 the bobs' own pixels show only the background: the
        // first picture holds no bob colour, only the echoes of bobs drawn
        // earlier in the same pass.
        if (c.row == 0) {
            const Image& ramp = slot(25);
            int bobPixels = 0, bobColoursShown = 0;
            for (int k = 0; k < pixels; ++k) {
                if (frames[0][k] == 0) continue;
                ++bobPixels;
                for (int i = 1; i <= 24; ++i) bobColoursShown += shownPictures[0][k] == paletteColour(ramp.palette, i);
            }
            EXPECT_GT(bobPixels, 1000);
            EXPECT_EQ(bobColoursShown, 0);
        }
    }
}

TEST_F(PartOne, PhasesFollowTheMusicMainBandMain) {
    const uint32_t refreshes = 560;  // from position 0 row 56 to past position 1 row 58
    open(refreshes);
    harness->setMusic(musicFrom(0, 56));
    struct Seen {
        int32_t position, row;
        bool band;
    };
    std::vector<Seen> seen;
    harness->onPicture = [&](uint32_t, const uint32_t* picture) {
        seen.push_back(Seen{musicPosition.load(), musicRow.load(), presentedAtFull(picture)});
    };
    harness->run(runPartOne, 5, 62);
    ASSERT_EQ(seen.size(), refreshes);
    int bandFrames = 0;
    for (const Seen& s : seen) {
        const int at = s.position * 64 + s.row;
        const bool expectBand = at >= 63 && at < 64 + 52;
        EXPECT_EQ(s.band, expectBand) << s.position << "/" << s.row;
        bandFrames += s.band;
    }
    EXPECT_GT(bandFrames, 400);
    EXPECT_EQ(seen.back().position, 1);
    EXPECT_GE(seen.back().row, 58);
}

// In the band phase, true when every overlay pixel of the rows (index
// neither 0 nor the shadow) holds its palette colour to within one step.
bool bandShown(int firstRow, int endRow) {
    const Image& bands = slot(4);
    for (int k = firstRow * 320; k < endRow * 320; ++k) {
        const int index = bands.pixels[k];
        if (index == 0 || index == shadowIndex) continue;
        const uint32_t colour = paletteColour(bands.palette, index);
        for (int shift = 0; shift < 24; shift += 8) {
            const int want = (colour >> shift) & 255, have = (frame[k] >> shift) & 255;
            if (std::abs(want - have) > 1) return false;
        }
    }
    return true;
}

TEST_F(PartOne, BandsFlashByRow) {
    struct Case {
        int row;
        bool top, middle, bottom;
    };
    const Case cases[] = {{3, false, false, false}, {4, true, false, false},  {8, true, true, false},
                          {12, true, true, true},   {20, true, true, true},   {35, true, true, true},
                          {36, true, true, false},  {40, true, false, false},  {43, true, false, false},
                          {44, false, false, false}};
    for (const Case& c : cases) {
        open(3);
        harness->setMusic(heldAt(1, c.row));
        bool top = false, middle = false, bottom = false, band = false;
        harness->onPicture = [&](uint32_t, const uint32_t* picture) {
            band = presentedAtFull(picture);
            top = bandShown(0, 133);
            middle = bandShown(133, 164);
            bottom = bandShown(164, 200);
        };
        harness->run(runPartOne, 5, 62);
        EXPECT_TRUE(band) << c.row;
        EXPECT_EQ(top, c.top) << c.row;
        EXPECT_EQ(middle, c.middle) << c.row;
        EXPECT_EQ(bottom, c.bottom) << c.row;
    }
}

TEST_F(PartOne, GoIsDrawnFor51Refreshes) {
    const uint32_t refreshes = 70;
    open(refreshes);
    emptyBobPictures({25, 26, 27, 28, 29, 30, 31, 32, 33, 34});
    harness->setMusic(heldAt(2, 0));
    const auto* glyphs = static_cast<const Glyph*>(assets[56]);
    int drawnFrames = 0;
    int j = 0;
    fillPattern(99);
    harness->onPicture = [&](uint32_t, const uint32_t* picture) {
        // "go!" as drawText renders it at this frame's intensity.
        std::vector<uint32_t> text(pixels, 0);
        drawText(text.data(), "go!", 152, 50, glyphs, 255 - 5 * j);
        bool drawn = true, absent = true;
        for (int y = 45; y < 70; ++y) {
            for (int x = 140; x < 200; ++x) {
                const int k = y * 320 + x;
                if (text[k] != 0 && picture[k] != text[k]) drawn = false;
                // Without bobs the screen is the new frame wherever the overlay is empty.
                if (picture[k] != frame[k]) absent = false;
            }
        }
        if (j <= 50) {
            EXPECT_TRUE(drawn) << j;
            drawnFrames += drawn;
        } else {
            EXPECT_TRUE(absent) << j;
        }
        ++j;
        fillPattern(j);  // keep the echoes busy under the text
    };
    harness->run(runPartOne, 5, 62);
    EXPECT_EQ(j, static_cast<int>(refreshes));
    EXPECT_EQ(drawnFrames, 51);
}

TEST_F(PartOne, BlackFromRow46OfPosition5) {
    open(0);
    harness->setMusic(musicFrom(5, 40));
    struct Seen {
        int32_t row;
        bool black;
    };
    std::vector<Seen> seen;
    harness->onPicture = [&](uint32_t, const uint32_t* picture) {
        ASSERT_EQ(musicPosition.load(), 5);
        seen.push_back(Seen{musicRow.load(), allBlack(picture)});
    };
    harness->run(runPartOne, 5, 62);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().row, 61);  // the part ends when 5/62 is reached
    bool lightBefore = false;
    for (const Seen& s : seen) {
        if (s.row >= 46) {
            EXPECT_TRUE(s.black) << s.row;
        } else if (s.row >= 41) {
            lightBefore = lightBefore || !s.black;
        }
    }
    EXPECT_TRUE(lightBefore);
}

TEST_F(PartOne, GreyModeWritesTheBlueByteOfEachPixel) {
    const uint32_t refreshes = 40;
    std::vector<std::vector<uint8_t>> blues;
    open(refreshes, 32);
    harness->setMusic(musicFrom(0, 30));
    harness->onPicture = [&](uint32_t, const uint32_t*) {
        std::vector<uint8_t> blue(pixels);
        for (int k = 0; k < pixels; ++k) blue[k] = linearFrameBuffer[lfbOffset + 4 * k];
        blues.push_back(std::move(blue));
    };
    harness->run(runPartOne, 5, 62);
    harness.reset();

    open(refreshes, 8);
    harness->setMusic(musicFrom(0, 30));
    size_t i = 0;
    harness->onPicture = [&](uint32_t, const uint32_t*) {
        ASSERT_LT(i, blues.size());
        EXPECT_EQ(std::memcmp(vgaMemory, blues[i].data(), pixels), 0) << i;
        ++i;
    };
    harness->run(runPartOne, 5, 62);
    EXPECT_EQ(i, blues.size());
    EXPECT_EQ(i, refreshes);
}

TEST_F(PartOne, SetUpDrawsNineRandomValuesPerBob) {
    open(1);
    uint32_t expected = randomState;
    for (int i = 0; i < 256 * 9; ++i) expected = expected * 1103515245u + 12345u;
    harness->run(runPartOne, 5, 62);
    EXPECT_EQ(randomState, expected);
}

}  // namespace

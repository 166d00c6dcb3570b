// Part six on the virtual machine: the wandering camera's tunnel, one flash
// per beat stretch through brightFadeTable, the two captions of position 20,
// the ribbon drawn additively through the tunnel's camera, the closing with
// its frozen frame fading to black, a key, and the restart from the same
// place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "display/frame.h"
#include "draw2d/font.h"
#include "draw2d/grid_map.h"
#include "engine3d/scene.h"
#include "engine3d/tunnel.h"
#include "image/image.h"
#include "parts/parts.h"
#include "runner/assets.h"
#include "runner/music_clock.h"
#include "support/show_folder.h"
#include "support/virtual_show.h"

namespace {

constexpr size_t pixelCount = 64000;

struct Flight {
    Point3d eye;
    Point3d target;
};

// Where the camera is at refresh count t of the part (which starts at 0).
Flight flightAt(uint32_t t) {
    const float s = static_cast<float>(std::sin(0.010545 * t));
    const float c = static_cast<float>(static_cast<double>(s) * s * s);
    const float z = static_cast<float>(8.0 * t);
    return {Point3d(static_cast<float>(180.0 * std::sin(0.00714 * t)), static_cast<float>(180.0 * std::cos(0.00934 * t)),
                    static_cast<float>(z + 200.0 * c)),
            Point3d(static_cast<float>(60.0 * std::sin(0.01 * t)), static_cast<float>(60.0 * std::cos(0.01 * t)),
                    static_cast<float>(z - 900.0 * c))};
}

// The tunnel as the camera sees it at refresh count t, before presentation.
std::vector<uint32_t> tunnelAt(uint32_t t) {
    std::vector<uint32_t> picture(pixelCount);
    const Flight flight = flightAt(t);
    GridPoint grid[mapGridRows][mapGridColumns];
    castTunnelGrid(grid, 300.0f, flight.eye, flight.target, 0.0f, 0.65f);
    gridMap(picture.data(), grid, static_cast<const Image*>(assets[12])->pixels);
    return picture;
}

const Glyph* glyphs() {
    return static_cast<const Glyph*>(assets[56]);
}

std::vector<uint32_t> throughTable(const std::vector<uint32_t>& frame, const uint8_t* table, int level) {
    std::vector<uint32_t> picture(frame);
    auto* bytes = reinterpret_cast<uint8_t*>(picture.data());
    for (size_t i = 0; i < pixelCount * 4; ++i) bytes[i] = table[level * 256 + bytes[i]];
    return picture;
}

bool samePicture(const std::vector<uint32_t>& a, const uint32_t* b) {
    return std::memcmp(a.data(), b, pixelCount * 4) == 0;
}

bool inBeatStretch(int32_t row) {
    return row >= 4 && ((row - 4) / 4) % 2 == 0;
}

struct Shown {
    RefreshRecord record;
    std::vector<uint32_t> picture;
};

// The flash level of every refresh of the flight: a stretch opens a flash on
// its first frame at 255, which falls by 8 a refresh down to 64.
std::vector<int> flashLevels(const std::vector<Shown>& shown, size_t count) {
    std::vector<int> levels;
    bool armed = false;
    uint32_t flashStart = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t t = static_cast<uint32_t>(shown[i].record.refreshCount);
        if (inBeatStretch(shown[i].record.row)) {
            if (!armed) {
                armed = true;
                flashStart = t;
            }
        } else {
            armed = false;
        }
        levels.push_back(std::max(64, 255 - 8 * static_cast<int>(t - flashStart)));
    }
    return levels;
}

// Runs the part from where part five leaves the music to the show's end.
// Runs from a folder holding the generated pictures.
class PartSixTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!generatedPicturesExist()) GTEST_SKIP() << "the generated pictures are not built";
        folder = std::make_unique<TemporaryShowFolder>(0);
    }

    std::unique_ptr<TemporaryShowFolder> folder;
};

class PartSixRun : public PartSixTest {
protected:
    void SetUp() override {
        PartSixTest::SetUp();
        if (!IsSkipped()) harness = std::make_unique<PartHarness>();
    }

    void run(bool transparentRibbon, int32_t endPosition = 24, int32_t endRow = 62) {
        if (transparentRibbon) {
            auto* sprite = static_cast<Image*>(assets[35]);
            std::memset(sprite->pixels, 0, static_cast<size_t>(sprite->width) * sprite->height * 4);
        }
        harness->setMusic(musicFrom(18, 62));
        harness->onPicture = [this](uint32_t, const uint32_t* picture) {
            shown.push_back({harness->records.back(), std::vector<uint32_t>(picture, picture + pixelCount)});
        };
        refreshCount = 777;  // the part counts from its own start
        harness->run(runPartSix, endPosition, endRow);
    }

    size_t firstAt(int32_t position, int32_t row) const {
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].record.position == position && shown[i].record.row == row) return i;
        }
        ADD_FAILURE() << "never at " << position << "/" << row;
        return shown.size();
    }

    std::unique_ptr<PartHarness> harness;
    std::vector<Shown> shown;
};

TEST_F(PartSixRun, TunnelFlashesAndCaptionsFrameByFrame) {
    run(true);
    const size_t closingStart = firstAt(23, 0);
    const size_t firstCaption = firstAt(20, 44);
    const size_t secondCaption = firstAt(20, 52);
    ASSERT_LT(closingStart, shown.size());

    const std::vector<int> flashes = flashLevels(shown, closingStart);
    int stretches = 0;
    for (size_t i = 0; i < closingStart; ++i) {
        const RefreshRecord& record = shown[i].record;
        ASSERT_EQ(record.refreshCount, static_cast<int32_t>(i));
        const uint32_t t = static_cast<uint32_t>(record.refreshCount);
        // Rows 0..3 and the rows between stretches are outside.
        if (inBeatStretch(record.row) && (i == 0 || !inBeatStretch(shown[i - 1].record.row))) ++stretches;
        const int flash = flashes[i];

        std::vector<uint32_t> frame = tunnelAt(t);
        if (i >= firstCaption && i < secondCaption) {
            const int level = 255 - 4 * static_cast<int>(i - firstCaption);
            if (level > 0) drawText(frame.data(), "bubble bobble", 175, 158, glyphs(), level);
        } else if (i >= secondCaption) {
            const int level = 255 - 4 * static_cast<int>(i - secondCaption);
            if (level > 0) drawText(frame.data(), "made in u s a", 175, 180, glyphs(), level);
        }
        EXPECT_TRUE(samePicture(throughTable(frame, brightFadeTable, flash), shown[i].picture.data()))
            << "refresh " << i << " at " << record.position << "/" << record.row << ", flash " << flash;
    }
    // From 18/62 to 22/63: the stretch the part starts in and eight a
    // position, each with exactly one frame at full flash.
    EXPECT_EQ(stretches, 1 + 4 * 8);
    EXPECT_EQ(std::count(flashes.begin(), flashes.end(), 255), stretches);
}

TEST_F(PartSixRun, FirstFrameLooksAlongUpAndIsBlack) {
    run(false, 19, 4);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].record.refreshCount, 0);
    EXPECT_TRUE(std::all_of(shown[0].picture.begin(), shown[0].picture.end(), [](uint32_t p) { return p == 0; }));
}

TEST_F(PartSixRun, TheRibbonAddsLightThroughTheTunnelsCamera) {
    run(false);
    const size_t from = firstAt(19, 0);
    const size_t to = firstAt(20, 0);
    const std::vector<int> flashes = flashLevels(shown, to);
    int withRibbon = 0;
    for (size_t i = from; i < to; ++i) {
        // The sprites only add to the tunnel: the shown picture lies at or
        // above the bare tunnel presented at the same flash, everywhere.
        const std::vector<uint32_t> bare =
            throughTable(tunnelAt(static_cast<uint32_t>(shown[i].record.refreshCount)), brightFadeTable, flashes[i]);
        const auto* a = reinterpret_cast<const uint8_t*>(bare.data());
        const auto* b = reinterpret_cast<const uint8_t*>(shown[i].picture.data());
        size_t darker = 0;
        size_t brighter = 0;
        for (size_t k = 0; k < pixelCount * 4; ++k) {
            if (b[k] < a[k]) ++darker;
            if (b[k] > a[k]) ++brighter;
        }
        EXPECT_EQ(darker, 0u) << "refresh " << i;
        if (brighter > 0) ++withRibbon;
    }
    EXPECT_GT(withRibbon, static_cast<int>(to - from) / 2);

    // The scene holds the last frame's camera, target and keys.
    const uint32_t t = static_cast<uint32_t>(shown[firstAt(23, 0) - 1].record.refreshCount);
    const Flight flight = flightAt(t);
    const auto* scene = static_cast<const Scene*>(assets[57]);
    EXPECT_EQ(scene->firstCamera->eye.x, flight.eye.x);
    EXPECT_EQ(scene->firstCamera->eye.y, flight.eye.y);
    EXPECT_EQ(scene->firstCamera->eye.z, flight.eye.z);
    EXPECT_EQ(scene->firstCamera->target.z, flight.target.z);
    EXPECT_EQ(scene->firstCamera->roll, 0.0f);
    EXPECT_EQ(scene->firstObject->position.x, flight.target.x);
    EXPECT_EQ(scene->firstObject->position.z, flight.target.z);
    int k = 0;
    for (const Key* key = scene->firstObject->firstKey; key != nullptr; key = key->next, ++k) {
        EXPECT_EQ(key->position.x, static_cast<float>(80.0 * std::sin(k + 0.046 * t)));
        EXPECT_EQ(key->position.y, static_cast<float>(80.0 * std::cos(3 * k + 0.013 * t)));
        EXPECT_EQ(key->position.z, static_cast<float>(1000.0 * std::sin(2 * k + 0.014 * t)));
    }
    EXPECT_EQ(k, 131);
}

TEST_F(PartSixRun, ClosingFreezesTheFrameAndFadesToBlack) {
    run(true);
    const size_t closingStart = firstAt(23, 0);
    ASSERT_GT(closingStart, 0u);
    ASSERT_LT(closingStart + 256, shown.size());
    std::vector<uint32_t> frozen = tunnelAt(static_cast<uint32_t>(shown[closingStart - 1].record.refreshCount));
    drawText(frozen.data(), "skateboarding is not a crime!!!", 40, 95, glyphs(), 255);
    for (size_t i = closingStart; i < shown.size(); ++i) {
        const int level = std::max(0, 255 - static_cast<int>(i - closingStart));
        EXPECT_TRUE(samePicture(throughTable(frozen, fadeTable, level), shown[i].picture.data()))
            << "closing refresh " << i - closingStart;
    }
    // Level 1 through fadeTable is already black (any channel x 1 >> 8 is
    // 0): black from 254 refreshes on, level 0 from 255 on; the caption
    // still shows at level 2.
    const auto black = [](const std::vector<uint32_t>& picture) {
        return std::all_of(picture.begin(), picture.end(), [](uint32_t p) { return p == 0; });
    };
    EXPECT_FALSE(black(shown[closingStart + 253].picture));
    for (size_t i = closingStart + 254; i < shown.size(); ++i) EXPECT_TRUE(black(shown[i].picture)) << i;
    EXPECT_EQ(shown.back().record.position, 24);
    EXPECT_EQ(shown.back().record.row, 61);
}

TEST_F(PartSixTest, AKeyWritesTheClosingCaptionAndReturns) {
    VirtualMachineOptions options;
    options.keys = {{30, '+'}};
    PartHarness harness(options);
    std::vector<std::vector<uint32_t>> pictures;
    harness.onPicture = [&](uint32_t, const uint32_t* picture) { pictures.emplace_back(picture, picture + pixelCount); };
    harness.setMusic(musicFrom(18, 62));
    auto* sprite = static_cast<Image*>(assets[35]);
    std::memset(sprite->pixels, 0, static_cast<size_t>(sprite->width) * sprite->height * 4);
    harness.run(runPartSix, 24, 62);
    // Thirty frames of the flight, then one closing frame at level 255.
    ASSERT_EQ(pictures.size(), 31u);
    std::vector<uint32_t> frozen = tunnelAt(29);
    drawText(frozen.data(), "skateboarding is not a crime!!!", 40, 95, glyphs(), 255);
    EXPECT_TRUE(samePicture(throughTable(frozen, fadeTable, 255), pictures[30].data()));
    EXPECT_TRUE(harness.machine().keyWaiting());
}

TEST_F(PartSixTest, EveryRunStartsFromTheSamePlace) {
    PartHarness harness;
    std::vector<std::vector<RefreshRecord>> runs;
    for (int32_t counter : {0, 123456}) {
        harness.records.clear();
        refreshCount = counter;
        harness.setMusic(musicFrom(18, 62));
        harness.run(runPartSix, 20, 0);
        runs.push_back(harness.records);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i) {
        EXPECT_EQ(runs[0][i].pictureHash, runs[1][i].pictureHash) << i;
        EXPECT_EQ(runs[0][i].refreshCount, runs[1][i].refreshCount) << i;
    }
}

}  // namespace

// Part five on the virtual machine: the timeline of the greetings (black
// position 14, the left picture and the words in 15, the tunnel lighting up
// in 16, the right picture and the names in 17, the fades of 18), each
// picture checked against one composed from the levels it should have, the
// swinging fade, the flight that goes on from the refresh counter, the end
// mark and a key.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "display/frame.h"
#include "draw2d/blit.h"
#include "draw2d/font.h"
#include "draw2d/grid_map.h"
#include "engine3d/tunnel.h"
#include "image/image.h"
#include "parts/parts.h"
#include "runner/assets.h"
#include "runner/music_clock.h"
#include "support/part_pictures.h"
#include "support/show_folder.h"
#include "support/virtual_show.h"

namespace {

using part_pictures::allBlack;

constexpr size_t pixelCount = 64000;

// The levels the part should have reached at a music position and row.
struct Checkpoint {
    int32_t position;
    int32_t row;
    float left;
    float right;
    float tunnelLight;
    float lines[6];
};

// Worked from the level table: fade-ins end at 224 and hold; the words of
// position 17 clamp to 255; the pictures and the tunnel fade out in 18.
const Checkpoint checkpoints[] = {
    {14, 63, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
    {15, 3, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
    {15, 4, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
    {15, 5, 32, 0, 0, {0, 0, 0, 0, 0, 0}},
    {15, 16, 224, 0, 0, {0, 0, 0, 0, 0, 0}},
    {15, 20, 224, 0, 0, {128, 0, 0, 0, 0, 0}},
    {15, 40, 224, 0, 0, {224, 224, 0, 0, 0, 0}},
    {15, 52, 224, 0, 0, {224, 224, 128, 0, 0, 0}},
    {16, 4, 224, 0, 0, {224, 224, 224, 0, 0, 0}},
    {16, 8, 224, 0, 0, {224, 224, 224, 0, 0, 0}},
    {16, 9, 224, 0, 32, {224, 224, 224, 0, 0, 0}},
    {16, 14, 224, 0, 192, {224, 224, 224, 0, 0, 0}},
    {16, 20, 224, 0, 255, {224, 224, 224, 0, 0, 0}},
    {17, 2, 224, 0, 255, {224, 224, 224, 0, 0, 0}},
    {17, 6, 224, 64, 255, {224, 224, 224, 0, 0, 0}},
    {17, 10, 224, 192, 255, {255, 224, 224, 0, 0, 0}},
    {17, 20, 224, 255, 255, {255, 224, 224, 128, 0, 0}},
    {17, 36, 224, 255, 255, {255, 255, 224, 224, 128, 0}},
    {17, 44, 224, 255, 255, {255, 255, 255, 224, 224, 0}},
    {17, 60, 224, 255, 255, {255, 255, 255, 224, 224, 224}},
    {18, 0, 255, 255, 255, {255, 255, 255, 224, 224, 224}},
    {18, 20, 255, 255, 127, {255, 255, 255, 224, 224, 224}},
    {18, 30, 255, 255, 0, {255, 255, 255, 224, 224, 224}},
    {18, 36, 255, 127, 0, {255, 255, 255, 224, 224, 224}},
    {18, 44, 255, 0, 0, {255, 255, 255, 224, 224, 224}},
    {18, 52, 127, 0, 0, {255, 255, 255, 224, 224, 224}},
    {18, 61, 0, 0, 0, {255, 255, 255, 224, 224, 224}},
};

struct TextLine {
    const char* text;
    int32_t x;
    int32_t y;
};

const TextLine greetings[6] = {
    {"respect", 83, 100},      {"out", 83, 115}, {"to", 83, 130},
    {"mosco trivex", 13, 145}, {"vok", 83, 160}, {"zibbo quarne", 83, 175},
};

// The picture the part should show at refresh count t with these levels:
// the tunnel from position 16 on (its light scaled), the two pictures, the
// lines that are not at 0, all through fadeTable at the swinging fade.
std::vector<uint32_t> composedPicture(uint32_t t, const Checkpoint& levels) {
    std::vector<uint32_t> picture(pixelCount, 0);
    if (levels.position >= 16) {
        GridPoint grid[mapGridRows][mapGridColumns];
        castTunnelGrid(grid, 200.0f, Point3d(0, 0, static_cast<float>(6.0 * t - 4.0)),
                       Point3d(0, 0, static_cast<float>(6.0 * t)), 0.0f, 0.65f);
        for (auto& row : grid) {
            for (GridPoint& point : row) {
                point.light = truncToInt32(point.light * static_cast<double>(levels.tunnelLight) / 256.0);
            }
        }
        gridMap(picture.data(), grid, static_cast<const Image*>(assets[12])->pixels);
    }
    blendSprite(picture.data(), *static_cast<const Image*>(assets[20]), 80, 80, levels.left, 320);
    blendSprite(picture.data(), *static_cast<const Image*>(assets[22]), 240, 80, levels.right, 320);
    for (int line = 0; line < 6; ++line) {
        if (levels.lines[line] != 0.0f) {
            drawText(picture.data(), greetings[line].text, greetings[line].x, greetings[line].y,
                     static_cast<const Glyph*>(assets[56]), static_cast<int32_t>(levels.lines[line]));
        }
    }
    const int fade = static_cast<int>(55.0 * std::sin(0.1 * t) + 200.0);
    auto* bytes = reinterpret_cast<uint8_t*>(picture.data());
    for (size_t i = 0; i < pixelCount * 4; ++i) bytes[i] = fadeTable[fade * 256 + bytes[i]];
    return picture;
}

const Checkpoint& checkpointAt(int32_t position, int32_t row) {
    for (const Checkpoint& checkpoint : checkpoints) {
        if (checkpoint.position == position && checkpoint.row == row) return checkpoint;
    }
    ADD_FAILURE() << "no checkpoint " << position << "/" << row;
    return checkpoints[0];
}

// One run of the part from where part four leaves the music, keeping the
// pictures of the checkpoint rows.
// Runs from a folder holding the generated pictures.
class PartFiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!generatedPicturesExist()) GTEST_SKIP() << "the generated pictures are not built";
        folder = std::make_unique<TemporaryShowFolder>(0);
    }

    std::unique_ptr<TemporaryShowFolder> folder;
};

class PartFiveRun : public PartFiveTest {
protected:
    void SetUp() override {
        PartFiveTest::SetUp();
        if (!IsSkipped()) harness = std::make_unique<PartHarness>();
    }

    void runFrom(int32_t startRefreshCount) {
        harness->setMusic(musicFrom(14, 62));
        harness->onPicture = [this](uint32_t, const uint32_t* picture) {
            const RefreshRecord& record = harness->records.back();
            if (record.position == 14 || (record.position == 15 && record.row <= 4)) {
                if (!allBlack(picture)) ++litBeforeTheLeftPicture;
            }
            for (const Checkpoint& checkpoint : checkpoints) {
                if (checkpoint.position == record.position && checkpoint.row == record.row) {
                    shown.push_back({record, std::vector<uint32_t>(picture, picture + pixelCount)});
                }
            }
        };
        refreshCount = startRefreshCount;
        harness->run(runPartFive, 18, 62);
    }

    std::unique_ptr<PartHarness> harness;
    int litBeforeTheLeftPicture = 0;
    std::vector<std::pair<RefreshRecord, std::vector<uint32_t>>> shown;
};

TEST_F(PartFiveRun, ShowsEveryCheckpointAsComposedFromItsLevels) {
    runFrom(0);
    EXPECT_EQ(litBeforeTheLeftPicture, 0);
    std::map<std::pair<int32_t, int32_t>, int> seen;
    for (const auto& [record, picture] : shown) {
        for (const Checkpoint& checkpoint : checkpoints) {
            if (checkpoint.position != record.position || checkpoint.row != record.row) continue;
            ++seen[{record.position, record.row}];
            const std::vector<uint32_t> expected =
                composedPicture(static_cast<uint32_t>(record.refreshCount), checkpoint);
            EXPECT_TRUE(std::memcmp(expected.data(), picture.data(), pixelCount * 4) == 0)
                << "at " << record.position << "/" << record.row << ", refresh count " << record.refreshCount;
        }
    }
    // Every checkpoint row lasted several refreshes.
    for (const Checkpoint& checkpoint : checkpoints) {
        EXPECT_GE((seen[{checkpoint.position, checkpoint.row}]), 8) << checkpoint.position << "/" << checkpoint.row;
    }
}

TEST_F(PartFiveRun, EndsAtTheEndMark) {
    runFrom(0);
    ASSERT_FALSE(harness->records.empty());
    const RefreshRecord& last = harness->records.back();
    EXPECT_EQ(last.position, 18);
    EXPECT_EQ(last.row, 61);
    // The part never touches the refresh counter.
    EXPECT_EQ(harness->records.front().refreshCount, 0);
    EXPECT_EQ(static_cast<size_t>(last.refreshCount), harness->records.size() - 1);
}

TEST_F(PartFiveRun, TheFlightGoesOnFromTheRefreshCounter) {
    // A later start is deeper in the tunnel: the checkpoints still match
    // with the counter as it stands.
    runFrom(50000);
    EXPECT_EQ(harness->records.front().refreshCount, 50000);
    int compared = 0;
    for (const auto& [record, picture] : shown) {
        if (record.position != 17 || record.row != 20) continue;
        const Checkpoint& checkpoint = checkpointAt(17, 20);
        const std::vector<uint32_t> expected = composedPicture(static_cast<uint32_t>(record.refreshCount), checkpoint);
        EXPECT_TRUE(std::memcmp(expected.data(), picture.data(), pixelCount * 4) == 0);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST_F(PartFiveTest, AKeyEndsThePartAfterTheFrameIsShown) {
    VirtualMachineOptions options;
    options.keys = {{40, ' '}};
    PartHarness harness(options);
    harness.setMusic(musicFrom(16, 20));
    harness.run(runPartFive, 18, 62);
    EXPECT_EQ(harness.records.size(), 40u);
    EXPECT_TRUE(harness.machine().keyWaiting());
    EXPECT_EQ(harness.machine().readKey(), ' ');
}

TEST_F(PartFiveTest, LevelsStartAgainFromZeroOnEveryRun) {
    // Run into position 17, then again from there: the second run's left
    // picture is at 0 (not 224) until position 18 assigns it.
    PartHarness harness;
    harness.setMusic(musicFrom(15, 20));
    harness.run(runPartFive, 17, 20);
    std::vector<uint32_t> picture;
    harness.onPicture = [&](uint32_t, const uint32_t* shownPicture) {
        if (picture.empty()) picture.assign(shownPicture, shownPicture + pixelCount);
    };
    harness.setMusic(musicFrom(17, 20));
    harness.records.clear();
    harness.run(runPartFive, 18, 62);
    ASSERT_FALSE(picture.empty());
    Checkpoint fresh{17, 20, 0, 255, 0, {0, 0, 0, 128, 0, 0}};
    const std::vector<uint32_t> expected =
        composedPicture(static_cast<uint32_t>(harness.records.front().refreshCount), fresh);
    EXPECT_TRUE(std::memcmp(expected.data(), picture.data(), pixelCount * 4) == 0);
}

}  // namespace

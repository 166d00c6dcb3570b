// The title fade on the virtual machine: the brightness at every refresh, a
// key cutting it short, and the BIOS clock passing midnight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "base/numeric.h"
#include "display/frame.h"
#include "display/vbe.h"
#include "image/image.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/video.h"
#include "platform/virtual/virtual_machine.h"
#include "runner/assets.h"
#include "runner/title.h"
#include "support/targa_fixture.h"

namespace {

// The title's colour: blue 255, green 128, red 64.
constexpr uint8_t titleB = 255, titleG = 128, titleR = 64;

uint32_t shownAtLevel(int level) {
    auto fade = [level](int channel) { return uint32_t(level * channel) >> 8; };
    return fade(titleR) << 16 | fade(titleG) << 8 | fade(titleB);
}

// The level presented t ticks after the start.
int levelAt(int t) {
    float level = static_cast<float>(std::sin(t * 0.025) * 255.0);
    level = std::clamp(level, 0.0f, 255.0f);
    return truncToInt32(level);
}

// Ticks at a refresh, counted from the machine's start.
int ticksAt(uint32_t refresh) {
    return static_cast<int>(biosTicksAfterRefreshes(refresh));
}

struct TitleRun {
    std::vector<uint32_t> shown;  // first pixel at every refresh
    uint32_t brightestFifth = 0;  // the brightest fifth pixel of the first row
    bool uniform = true;          // the last pixel always equal to the first
    bool keyWaitingAfter = false;
    int keyAfter = -1;
};

constexpr uint32_t refreshLimit = 3000;  // the fade and hold take about 560

TitleRun runTitle(VirtualMachineOptions options, uint16_t width = 320, uint16_t height = 200) {
    fixture::ScratchFolder folder;
    fixture::writeFile("gfx/digi.tga", fixture::solidTrueColour(width, height, titleB, titleG, titleR, 0));
    VirtualMachine machine(std::move(options));
    installMachine(&machine);
    screenWidth = 320;
    screenHeight = 200;
    screenBytesPerPixel = 4;
    screenBits = 32;
    for (void*& slot : assets) slot = nullptr;
    struct Release {
        ~Release() { freeAssets(); }
    } release;
    frame = new uint32_t[64000];
    assets[5] = new Image("gfx\\digi.tga");
    buildFadeTable();
    buildBrightFadeTable();
    openLinearMode(320, 200, 32);

    TitleRun run;
    std::vector<uint32_t> picture(64000);
    machine.onRefresh = [&](uint32_t refresh, const DisplayMemory&) {
        displayPicture(picture.data());
        run.shown.push_back(picture[0]);
        if (picture[63999] != picture[0]) run.uniform = false;
        run.brightestFifth = std::max(run.brightestFifth, picture[4]);
        if (refresh >= refreshLimit) throw std::runtime_error("the title does not end");
    };
    titleFade();
    run.keyWaitingAfter = keyWaiting();
    if (run.keyWaitingAfter) run.keyAfter = readKey();
    return run;
}

TEST(TitleFade, RisesAndSinksAlongHalfASineThenHoldsBlack) {
    TitleRun run = runTitle({});
    ASSERT_GT(run.shown.size(), 2u);
    EXPECT_TRUE(run.uniform);
    EXPECT_EQ(run.shown[0], 0u);  // before the first present
    EXPECT_EQ(run.shown[1], 0u);  // t = 0: level 0

    // Refresh r shows the level of its tick; the fade ends with the first
    // frame at t >= 126, black.
    uint32_t last = 1;
    while (ticksAt(last) < 126) ++last;
    ASSERT_LT(last, run.shown.size());
    for (uint32_t r = 1; r <= last; ++r) {
        ASSERT_EQ(run.shown[r], shownAtLevel(levelAt(ticksAt(r)))) << "refresh " << r << " tick " << ticksAt(r);
    }
    EXPECT_EQ(run.shown[last], 0u);
    EXPECT_EQ(levelAt(1), 6);

    // Brightest (level 254) on ticks 60 to 66, centred on tick 63.
    uint32_t brightest = *std::max_element(run.shown.begin(), run.shown.end());
    EXPECT_EQ(brightest, shownAtLevel(254));
    int first = -1, lastBright = -1;
    for (uint32_t r = 0; r < run.shown.size(); ++r) {
        if (run.shown[r] != brightest) continue;
        if (first < 0) first = ticksAt(r);
        lastBright = ticksAt(r);
    }
    EXPECT_EQ(first, 60);
    EXPECT_EQ(lastBright, 66);

    // Then black for 20 ticks: the whole title takes 126 + 20 ticks.
    for (uint32_t r = last; r < run.shown.size(); ++r) EXPECT_EQ(run.shown[r], 0u) << r;
    int end = ticksAt(static_cast<uint32_t>(run.shown.size()));
    EXPECT_GE(end, 146);
    EXPECT_LE(end, 147);
    EXPECT_FALSE(run.keyWaitingAfter);
}

TEST(TitleFade, KeyStopsTheFadeAndStaysWaiting) {
    // The key comes during tick 40, after its last frame was drawn.
    uint32_t keyRefresh = 0;
    while (ticksAt(keyRefresh) < 41) ++keyRefresh;
    VirtualMachineOptions options;
    options.keys = {{keyRefresh, 'q'}};
    TitleRun run = runTitle(options);

    ASSERT_GT(run.shown.size(), keyRefresh);
    EXPECT_EQ(levelAt(40), 214);
    uint32_t held = shownAtLevel(214);
    EXPECT_EQ(run.shown[keyRefresh - 1], held);
    // The picture stays through the hold of 20 ticks.
    for (uint32_t r = keyRefresh - 1; r < run.shown.size(); ++r) EXPECT_EQ(run.shown[r], held) << r;
    int end = ticksAt(static_cast<uint32_t>(run.shown.size()));
    EXPECT_GE(end, 40 + 20);
    EXPECT_LE(end, 40 + 21);
    EXPECT_TRUE(run.keyWaitingAfter);
    EXPECT_EQ(run.keyAfter, 'q');
}

TEST(TitleFade, MidnightDuringTheTitleChangesNothing) {
    TitleRun reference = runTitle({});
    // Midnight during the rise, near the end of the fade, during the hold,
    // right after the start and at its very end.
    for (uint32_t before : {50u, 125u, 130u, 1u, 146u}) {
        SCOPED_TRACE(before);
        VirtualMachineOptions options;
        options.biosTickOrigin = biosTicksPerDay - before;
        TitleRun run = runTitle(options);
        EXPECT_EQ(run.shown, reference.shown);
    }
}

// A title picture smaller than the frame is copied as far as it goes; the
// rest of the frame is black.
TEST(TitleFade, SmallerTitlePictureLeavesTheRestBlack) {
    TitleRun run = runTitle({}, 4, 1);
    EXPECT_FALSE(run.uniform);
    EXPECT_EQ(*std::max_element(run.shown.begin(), run.shown.end()), shownAtLevel(254));
    EXPECT_EQ(run.brightestFifth, 0u);
}

}  // namespace

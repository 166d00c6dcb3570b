// Part one's main-phase composition against the per-pixel loop it replaced:
// the same frame (the next refresh's echoes) and the same display memory,
// refresh after refresh, on the true-colour display and in the grey mode.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "display/frame.h"
#include "display/vbe.h"
#include "parts/part_one.h"
#include "support/image_fixture.h"
#include "support/reference_kernels.h"

namespace {

constexpr int pixels = 64000;

// The frame and display globals pointed at buffers of the test while it runs.
class ComposeGlobals {
public:
    ComposeGlobals(int bits)
        : savedFrame(frame), savedLinear(linearFrameBuffer), savedOffset(lfbOffset), savedVga(vgaMemory),
          savedBits(screenBits) {
        screenBits = bits;
        lfbOffset = 64;  // the picture need not start the buffer
    }
    ~ComposeGlobals() {
        frame = savedFrame;
        linearFrameBuffer = savedLinear;
        lfbOffset = savedOffset;
        vgaMemory = savedVga;
        screenBits = savedBits;
    }
    // Points the globals at one set of buffers.
    void use(std::vector<uint32_t>& framePixels, std::vector<uint8_t>& linear, std::vector<uint8_t>& vga) {
        frame = framePixels.data();
        linearFrameBuffer = linear.data();
        vgaMemory = vga.data();
    }

private:
    ScopedDrawTables tables;
    uint32_t* savedFrame;
    uint8_t* savedLinear;
    uint32_t savedOffset;
    uint8_t* savedVga;
    int32_t savedBits;
};

struct Refresh {
    std::vector<uint8_t> glow;
    std::vector<uint32_t> overlay;
    uint32_t scroll;
    int32_t level;
    int32_t position;
    int32_t row;
};

// Glow like the swarm's: runs of dark pixels and lit patches of 1..24; an
// overlay mostly clear; every 320th scroll (as the part steps it) and others.
Refresh randomRefresh(std::mt19937& random, int n) {
    Refresh refresh;
    refresh.glow.assign(pixels, 0);
    for (int patch = 0; patch < 400; ++patch) {
        const int start = static_cast<int>(random() % pixels);
        const int length = static_cast<int>(random() % 40);
        for (int k = start; k < start + length && k < pixels; ++k) refresh.glow[k] = static_cast<uint8_t>(random() % 25);
    }
    refresh.overlay.assign(pixels, 0);
    for (int k = 0; k < pixels; ++k) {
        if (random() % 9 == 0) refresh.overlay[k] = random() % 3 == 0 ? 1u : static_cast<uint32_t>(random());
    }
    refresh.scroll = n % 2 == 0 ? (static_cast<uint32_t>(n) * 320u) % 16000u : static_cast<uint32_t>(random() % 16000);
    const int32_t levels[] = {255, 0, 1, 128, 254};
    refresh.level = n < 5 ? levels[n] : static_cast<int32_t>(random() % 256);
    refresh.position = n % 3 == 0 ? 0 : 1 + static_cast<int32_t>(random() % 6);
    refresh.row = static_cast<int32_t>(random() % 64);
    return refresh;
}

void expectSameRefreshes(int bits) {
    ComposeGlobals globals(bits);
    std::mt19937 random(1101);
    SwarmRamp ramp{};
    for (uint32_t& colour : ramp.colour) colour = static_cast<uint32_t>(random()) & 0xFFFFFFu;
    ramp.colour[24] = 0xFFFFFFu;
    std::vector<uint32_t> start(pixels);
    for (uint32_t& p : start) p = static_cast<uint32_t>(random());  // fourth bytes set too
    std::vector<uint32_t> frameNew = start, frameOld = start;
    std::vector<uint8_t> linearNew(4 * pixels + 64, 0xAB), linearOld = linearNew;
    std::vector<uint8_t> vgaNew(pixels, 0xCD), vgaOld = vgaNew;
    for (int n = 0; n < 60; ++n) {
        const Refresh refresh = randomRefresh(random, n);
        globals.use(frameOld, linearOld, vgaOld);
        referenceComposeMainPhase(refresh.glow.data(), refresh.overlay.data(), ramp, refresh.scroll, refresh.level,
                                  refresh.position, refresh.row);
        globals.use(frameNew, linearNew, vgaNew);
        composeMainPhase(refresh.glow.data(), refresh.overlay.data(), ramp, refresh.scroll, refresh.level,
                         refresh.position, refresh.row);
        ASSERT_EQ(frameNew, frameOld) << "refresh " << n << ", scroll " << refresh.scroll;
        ASSERT_EQ(linearNew, linearOld) << "refresh " << n << ", scroll " << refresh.scroll;
        ASSERT_EQ(vgaNew, vgaOld) << "refresh " << n;
    }
}

TEST(PartOneCompose, TrueColourEqualsThePerPixelLoopRefreshAfterRefresh) {
    expectSameRefreshes(32);
}

TEST(PartOneCompose, GreyModeEqualsThePerPixelLoopRefreshAfterRefresh) {
    expectSameRefreshes(8);
}

// Every scroll the part can take, from a frame of distinct pixels: the
// pixels read back within the four being written come out as one by one.
TEST(PartOneCompose, EveryScrollOfThePartReadsItsOwnNewPixelsInOrder) {
    ComposeGlobals globals(32);
    SwarmRamp ramp{};
    for (int i = 0; i < 25; ++i) ramp.colour[i] = 0x010101u * static_cast<uint32_t>(i * 10);
    std::vector<uint8_t> glow(pixels, 0);
    for (int k = 0; k < pixels; k += 7) glow[k] = static_cast<uint8_t>(k % 25);
    std::vector<uint32_t> overlay(pixels, 0);
    for (uint32_t scroll = 0; scroll < 16000; scroll += 320) {
        std::vector<uint32_t> frameNew(pixels), frameOld;
        for (int k = 0; k < pixels; ++k) frameNew[k] = static_cast<uint32_t>(k) * 2654435761u;
        frameOld = frameNew;
        std::vector<uint8_t> linearNew(4 * pixels + 64, 0), linearOld = linearNew;
        std::vector<uint8_t> vga(pixels, 0);
        globals.use(frameOld, linearOld, vga);
        referenceComposeMainPhase(glow.data(), overlay.data(), ramp, scroll, 255, 2, 0);
        globals.use(frameNew, linearNew, vga);
        composeMainPhase(glow.data(), overlay.data(), ramp, scroll, 255, 2, 0);
        ASSERT_EQ(frameNew, frameOld) << "scroll " << scroll;
        ASSERT_EQ(linearNew, linearOld) << "scroll " << scroll;
    }
}

}  // namespace

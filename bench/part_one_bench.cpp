// Frames of part one on the virtual machine, 50 per run after the part's
// set-up: the bobs fading in, the band flashes, and the busiest main phase
// with captions, both characters and the rising credits. Then the main
// phase's composition alone, and in the same run the per-pixel loop it
// replaced.
#include <random>
#include <vector>

#include "display/frame.h"
#include "display/vbe.h"
#include "parts/part_one.h"
#include "parts/parts.h"
#include "part_frames.h"
#include "support/image_fixture.h"
#include "support/reference_kernels.h"

namespace {

void partOneFrames(benchmark::State& state, int32_t position, int32_t row) {
    benchmarkHeldPartFrames(state, runPartOne, 5, 62, MusicTime{position, row}, 50);
}
BENCHMARK_CAPTURE(partOneFrames, bobsFadingIn, 0, 40)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(partOneFrames, bandFlash, 1, 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(partOneFrames, captionsCharactersCredits, 3, 10)->Unit(benchmark::kMillisecond);

// One main-phase refresh on the true-colour display: a fifth of the pixels
// under glowing bobs, a few under the overlay; position 0 fades bobs in.
void composeMainPhaseBench(benchmark::State& state, bool reference, int32_t position) {
    ScopedDrawTables tables;
    std::mt19937 random(1);
    std::vector<uint32_t> pixels(64000);
    for (uint32_t& p : pixels) p = static_cast<uint32_t>(random()) & 0xFFFFFFu;
    std::vector<uint8_t> linear(4 * 64000);
    std::vector<uint8_t> glow(64000, 0);
    for (int k = 0; k < 64000; ++k) {
        if ((k / 40) % 5 == 0) glow[k] = static_cast<uint8_t>(1 + random() % 24);
    }
    std::vector<uint32_t> overlay(64000, 0);
    for (int k = 0; k < 64000; k += 97) overlay[k] = 0x808080u;
    SwarmRamp ramp{};
    for (uint32_t& colour : ramp.colour) colour = static_cast<uint32_t>(random()) & 0xFFFFFFu;
    uint32_t* savedFrame = frame;
    uint8_t* savedLinear = linearFrameBuffer;
    const int32_t savedBits = screenBits;
    frame = pixels.data();
    linearFrameBuffer = linear.data();
    screenBits = 32;
    uint32_t scroll = 0;
    for (auto _ : state) {
        if (reference) {
            referenceComposeMainPhase(glow.data(), overlay.data(), ramp, scroll, 200, position, 20);
        } else {
            composeMainPhase(glow.data(), overlay.data(), ramp, scroll, 200, position, 20);
        }
        scroll = (scroll + 320) % 16000;
        benchmark::ClobberMemory();
    }
    frame = savedFrame;
    linearFrameBuffer = savedLinear;
    screenBits = savedBits;
}
BENCHMARK_CAPTURE(composeMainPhaseBench, perPixelLoop, true, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(composeMainPhaseBench, fourAtATime, false, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(composeMainPhaseBench, perPixelLoopFadingIn, true, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(composeMainPhaseBench, fourAtATimeFadingIn, false, 0)->Unit(benchmark::kMicrosecond);

}  // namespace

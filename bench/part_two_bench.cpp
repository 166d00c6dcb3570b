// Frames of part two on the virtual machine, 50 per run after the part's
// set-up: the bobs over the echo plane, and the same during the fade-out.
// Then the fed-back plane alone, and in the same run the loop with a
// remainder per pixel it replaced.
#include <cmath>
#include <random>
#include <vector>

#include "display/frame.h"
#include "parts/part_two.h"
#include "parts/parts.h"
#include "part_frames.h"
#include "support/reference_kernels.h"

namespace {

void partTwoFrames(benchmark::State& state, int32_t position, int32_t row) {
    benchmarkHeldPartFrames(state, runPartTwo, 8, 15, MusicTime{position, row}, 50);
}
BENCHMARK_CAPTURE(partTwoFrames, echoPlane, 6, 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(partTwoFrames, fadingOut, 8, 5)->Unit(benchmark::kMillisecond);

// One pass at a turning angle; a tenth of the pixels glowing.
void composePlaneBench(benchmark::State& state, bool reference) {
    std::mt19937 random(2);
    std::vector<uint32_t> pixels(64000);
    for (uint32_t& p : pixels) p = static_cast<uint32_t>(random()) & 0xFFFFFFu;
    std::vector<uint8_t> intensity(64000, 0);
    for (int k = 0; k < 64000; k += 10) intensity[k] = static_cast<uint8_t>(1 + k % 24);
    std::vector<uint32_t> ramp(25, 0x00406080u);
    uint32_t* savedFrame = frame;
    frame = pixels.data();
    double angle = 0.0;
    for (auto _ : state) {
        const auto stepC = static_cast<int32_t>(65536.0 * 1.6 * std::cos(angle));
        const auto stepS = static_cast<int32_t>(65536.0 * 1.6 * std::sin(angle));
        (reference ? referenceComposePlane : composePlane)(intensity.data(), ramp.data(), stepC, stepS);
        angle += 0.01;
        benchmark::ClobberMemory();
    }
    frame = savedFrame;
}
BENCHMARK_CAPTURE(composePlaneBench, remainderPerPixel, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(composePlaneBench, remainderTables, false)->Unit(benchmark::kMicrosecond);

}  // namespace

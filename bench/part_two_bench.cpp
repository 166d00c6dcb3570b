// Frames of part two on the virtual machine, 50 per run after the part's
// set-up: the bobs over the echo plane, and the same during the fade-out.
#include "parts/parts.h"
#include "part_frames.h"

namespace {

void partTwoFrames(benchmark::State& state, int32_t position, int32_t row) {
    benchmarkHeldPartFrames(state, runPartTwo, 8, 15, MusicTime{position, row}, 50);
}
BENCHMARK_CAPTURE(partTwoFrames, echoPlane, 6, 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(partTwoFrames, fadingOut, 8, 5)->Unit(benchmark::kMillisecond);

}  // namespace

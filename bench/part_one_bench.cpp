// Frames of part one on the virtual machine, 50 per run after the part's
// set-up: the bobs fading in, the band flashes, and the busiest main phase
// with captions, both characters and the rising credits.
#include "parts/parts.h"
#include "part_frames.h"

namespace {

void partOneFrames(benchmark::State& state, int32_t position, int32_t row) {
    benchmarkHeldPartFrames(state, runPartOne, 5, 62, MusicTime{position, row}, 50);
}
BENCHMARK_CAPTURE(partOneFrames, bobsFadingIn, 0, 40)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(partOneFrames, bandFlash, 1, 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(partOneFrames, captionsCharactersCredits, 3, 10)->Unit(benchmark::kMillisecond);

}  // namespace

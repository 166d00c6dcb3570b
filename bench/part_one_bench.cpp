// Frames of part one on the virtual machine, 50 per run after the part's
// set-up: the bobs fading in, the band flashes, and the busiest main phase
// with captions, both characters and the rising credits.
#include <benchmark/benchmark.h>

#include <memory>

#include "parts/parts.h"
#include "runner/music_clock.h"
#include "support/show_folder.h"
#include "support/virtual_show.h"

namespace {

constexpr uint32_t framesPerRun = 50;

void partOneFrames(benchmark::State& state, int32_t position, int32_t row) {
    if (!generatedPicturesExist()) {
        state.SkipWithError("no generated pictures in the show folder");
        return;
    }
    TemporaryShowFolder folder(0);
    auto harness = std::make_unique<PartHarness>();
    harness->machine().onRefresh = nullptr;  // no picture copies or hashes
    refreshCount = 1000;
    // The music holds its place for the frames, then reaches the end mark.
    harness->setMusic([position, row](uint32_t refreshes) {
        return refreshes < framesPerRun ? MusicTime{position, row} : MusicTime{5, 62};
    });
    for (auto _ : state) {
        harness->run(runPartOne, 5, 62);
    }
    // Time per frame: the run's time over its frames.
    state.counters["frame"] = benchmark::Counter(framesPerRun, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
    harness.reset();
}
BENCHMARK_CAPTURE(partOneFrames, bobsFadingIn, 0, 40)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(partOneFrames, bandFlash, 1, 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(partOneFrames, captionsCharactersCredits, 3, 10)->Unit(benchmark::kMillisecond);

}  // namespace

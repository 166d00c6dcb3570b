// Frames of part two on the virtual machine, 50 per run after the part's
// set-up: the bobs over the echo plane, and the same during the fade-out.
#include <benchmark/benchmark.h>

#include <memory>

#include "parts/parts.h"
#include "runner/music_clock.h"
#include "support/show_folder.h"
#include "support/virtual_show.h"

namespace {

constexpr uint32_t framesPerRun = 50;

void partTwoFrames(benchmark::State& state, int32_t position, int32_t row) {
    if (!generatedPicturesExist()) {
        state.SkipWithError("no generated pictures in the show folder");
        return;
    }
    TemporaryShowFolder folder(0);
    auto harness = std::make_unique<PartHarness>();
    harness->machine().onRefresh = nullptr;  // no picture copies or hashes
    refreshCount = 1000;
    harness->setMusic([position, row](uint32_t refreshes) {
        return refreshes < framesPerRun ? MusicTime{position, row} : MusicTime{8, 15};
    });
    for (auto _ : state) {
        harness->run(runPartTwo, 8, 15);
    }
    state.counters["frame"] = benchmark::Counter(framesPerRun, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
    harness.reset();
}
BENCHMARK_CAPTURE(partTwoFrames, echoPlane, 6, 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(partTwoFrames, fadingOut, 8, 5)->Unit(benchmark::kMillisecond);

}  // namespace

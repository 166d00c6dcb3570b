// Shared driver of the part benchmarks.
#include "part_frames.h"

#include <memory>

#include "runner/music_clock.h"
#include "support/show_folder.h"

void benchmarkHeldPartFrames(benchmark::State& state, PartRunFunction part, int32_t endPosition, int32_t endRow,
                             MusicTime at, uint32_t frames) {
    if (!generatedPicturesExist()) {
        state.SkipWithError("no generated pictures in the show folder");
        return;
    }
    TemporaryShowFolder folder(0);
    auto harness = std::make_unique<PartHarness>();
    harness->machine().onRefresh = nullptr;  // no picture copies or hashes
    refreshCount = 1000;
    harness->setMusic([at, frames, endPosition, endRow](uint32_t refreshes) {
        return refreshes < frames ? at : MusicTime{endPosition, endRow};
    });
    for (auto _ : state) {
        harness->run(part, endPosition, endRow);
    }
    // Time per frame: the run's time over its frames.
    state.counters["frame"] = benchmark::Counter(
        frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    harness.reset();
}

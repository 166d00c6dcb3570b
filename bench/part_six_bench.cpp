// Frames of part six on the virtual machine: the tunnel flight with the
// ribbon of 2,031 sprites, with and without a caption, measured over runs
// of 64 frames (each run restarts the flight, whose first frame is black)
// and reported per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "parts/parts.h"
#include "runner/music_clock.h"
#include "support/show_folder.h"
#include "support/virtual_show.h"

namespace {

constexpr uint32_t framesPerRun = 64;

void partSixFrame(benchmark::State& state, int32_t position, int32_t row) {
    if (!generatedPicturesExist()) {
        state.SkipWithError("no generated pictures in the show folder");
        return;
    }
    TemporaryShowFolder folder(0);
    auto harness = std::make_unique<PartHarness>();
    harness->machine().onRefresh = nullptr;  // no picture copies or hashes
    // The flight for framesPerRun frames, then the closing mark and the end
    // mark together: one closing frame and the run returns.
    harness->setMusic([position, row](uint32_t refreshes) {
        return refreshes < framesPerRun ? MusicTime{position, row} : MusicTime{24, 62};
    });
    for (auto _ : state) {
        harness->run(runPartSix, 24, 62);
    }
    harness.reset();
    state.counters["per_frame"] = benchmark::Counter(
        framesPerRun, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(partSixFrame, flight, 19, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(partSixFrame, flightWithCaption, 20, 45)->Unit(benchmark::kMillisecond);

}  // namespace

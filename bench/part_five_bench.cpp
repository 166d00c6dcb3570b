// One frame of part five on the virtual machine: the tunnel cast and mapped,
// the two pictures, the greetings and the presentation; and a frame of the
// black opening, where the tunnel is cast but not mapped.
#include <benchmark/benchmark.h>

#include <memory>

#include "parts/parts.h"
#include "runner/music_clock.h"
#include "support/show_folder.h"
#include "support/virtual_show.h"

namespace {

void partFiveFrame(benchmark::State& state, int32_t position, int32_t row) {
    if (!generatedPicturesExist()) {
        state.SkipWithError("no generated pictures in the show folder");
        return;
    }
    TemporaryShowFolder folder(0);
    auto harness = std::make_unique<PartHarness>();
    harness->machine().onRefresh = nullptr;  // no picture copies or hashes
    refreshCount = 1000;
    // Each run draws one frame at the given music time, then finds the end
    // mark reached.
    harness->setMusic([position, row](uint32_t refreshes) {
        return refreshes == 0 ? MusicTime{position, row} : MusicTime{18, 62};
    });
    for (auto _ : state) {
        harness->run(runPartFive, 18, 62);
    }
    harness.reset();
}
BENCHMARK_CAPTURE(partFiveFrame, greetingsOverTunnel, 17, 60)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(partFiveFrame, tunnelFadingOut, 18, 20)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(partFiveFrame, blackOpening, 15, 60)->Unit(benchmark::kMicrosecond);

}  // namespace

// One frame of part four in each of its phases on the virtual machine: the
// warp background with the sliding picture, the push-out with the swarm,
// and the swarm gathering and fading.
#include <benchmark/benchmark.h>

#include "parts/parts.h"
#include "support/virtual_show.h"

namespace {

// Runs the part from a music position to an end mark; the counter is the
// time of one frame, the virtual machine's refresh (picture hash included)
// with it.
void partFourFrames(benchmark::State& state, int32_t fromPosition, int32_t fromRow, int32_t endPosition,
                    int32_t endRow) {
    PartHarness harness;
    int64_t frames = 0;
    harness.onPicture = [&](uint32_t, const uint32_t*) { ++frames; };
    for (auto _ : state) {
        harness.setMusic(musicFrom(fromPosition, fromRow));
        harness.run(runPartFour, endPosition, endRow);
    }
    state.counters["frame"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate |
                                                                                   benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(partFourFrames, warpAndSlide, 10, 10, 10, 50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(partFourFrames, pushOutAndSwarm, 11, 54, 12, 30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(partFourFrames, gatheredSwarm, 12, 40, 13, 10)->Unit(benchmark::kMillisecond);

}  // namespace

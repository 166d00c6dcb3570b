// One frame of part three (zoom echo, fourteen sprites, present) on the
// virtual machine, and the echo alone.
#include <benchmark/benchmark.h>

#include "parts/parts.h"
#include "support/virtual_show.h"

namespace {

// Runs the part over the given stretch of music; the counter is the time of
// one frame, the virtual machine's refresh (picture hash included) with it.
void partThreeFrames(benchmark::State& state) {
    PartHarness harness;
    int64_t frames = 0;
    harness.onPicture = [&](uint32_t, const uint32_t*) { ++frames; };
    for (auto _ : state) {
        harness.setMusic(musicFrom(8, 15));
        harness.run(runPartThree, 8, 47);  // 32 rows, about 270 frames
    }
    state.counters["frame"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate |
                                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(partThreeFrames)->Unit(benchmark::kMillisecond);

}  // namespace

// One frame of part five on the virtual machine: the tunnel cast and mapped,
// the two pictures, the greetings and the presentation; and a frame of the
// black opening, where the tunnel is cast but not mapped.
#include "parts/parts.h"
#include "part_frames.h"

namespace {

// One frame at the given music time, then the end mark.
void partFiveFrame(benchmark::State& state, int32_t position, int32_t row) {
    benchmarkHeldPartFrames(state, runPartFive, 18, 62, MusicTime{position, row}, 1);
}
BENCHMARK_CAPTURE(partFiveFrame, greetingsOverTunnel, 17, 60)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(partFiveFrame, tunnelFadingOut, 18, 20)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(partFiveFrame, blackOpening, 15, 60)->Unit(benchmark::kMicrosecond);

}  // namespace

// Frames of part six on the virtual machine: the tunnel flight with the
// ribbon of 2,031 sprites, with and without a caption, measured over runs
// of 64 frames (each run restarts the flight, whose first frame is black)
// and reported per frame.
#include "parts/parts.h"
#include "part_frames.h"

namespace {

// The flight for 64 frames, then the closing mark and the end mark together:
// one closing frame and the run returns.
void partSixFrames(benchmark::State& state, int32_t position, int32_t row) {
    benchmarkHeldPartFrames(state, runPartSix, 24, 62, MusicTime{position, row}, 64);
}
BENCHMARK_CAPTURE(partSixFrames, flight, 19, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(partSixFrames, flightWithCaption, 20, 45)->Unit(benchmark::kMillisecond);

}  // namespace

// One refresh of the virtual machine: the picture handed to the observer,
// the refresh's audio rendered, the refresh callback run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/console.h"
#include "platform/sound_kit.h"
#include "platform/video.h"
#include "platform/virtual/picture_hash.h"
#include "platform/virtual/virtual_machine.h"
#include "runner/music_clock.h"
#include "support/test_module.h"

namespace {

void virtualRefresh(benchmark::State& state, bool observe) {
    std::string module = std::string(SHOW_DIR) + "/zumtrack.xm";
    if (!std::filesystem::exists(module)) {
        // Without the show's module, a generated one under /tmp is used, so the benchmark still
        // runs.
        module = "/tmp/virtual-refresh-bench.xm";
        writeTestModule(module, 4, 64);
    }
    VirtualMachine machine;
    std::vector<uint32_t> picture(64000);
    uint64_t hashes = 0;
    if (observe) {
        // The observer copies the picture and folds its hash into hashes, which is kept alive
        // after the loop.
        machine.onRefresh = [&](uint32_t, const DisplayMemory&) {
            displayPicture(picture.data());
            hashes ^= hashPicture(picture.data());
        };
    }
    // The machine is installed before any sound or display call; the sound calls then run in
    // order: start-up, detect, init, load, refresh callbacks, play.
    installMachine(&machine);
    soundStartUp();
    soundDetectCard();
    soundInit();
    SoundModule music = soundLoadModule(module.c_str());
    soundSetRefreshCallbacks(displayRefreshMilliHertz, true, refreshCallback, nullptr, nullptr);
    soundPlayModule(music, 0);
    displayOpenTrueColour(320, 200, 32);
    for (auto _ : state) {
        benchmark::DoNotOptimize(keyWaiting());
    }
    benchmark::DoNotOptimize(hashes);
    soundClose();
    // The counter is iterations per second, so each keyWaiting call counts as one refresh.
    state.counters["refreshes/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(virtualRefresh, audioAndClock, false);
BENCHMARK_CAPTURE(virtualRefresh, withPictureHash, true);

}  // namespace

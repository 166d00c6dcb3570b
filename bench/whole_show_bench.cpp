// The whole show on the virtual machine, as the capture tool runs it without
// encoding: every refresh's picture converted and hashed, the music rendered.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "support/virtual_show.h"

namespace {

void wholeShow(benchmark::State& state) {
    if (!std::filesystem::exists("zumtrack.xm")) {
        state.SkipWithError("run from the generated show folder");
        return;
    }
    size_t refreshes = 0;
    for (auto _ : state) {
        ShowRun run = runShowVirtually({}, {});
        refreshes += run.refreshes.size();
        benchmark::DoNotOptimize(run.status);
    }
    state.counters["refreshes/s"] = benchmark::Counter(static_cast<double>(refreshes), benchmark::Counter::kIsRate);
    // Real time is 70.086 refreshes per second.
    state.counters["x real time"] =
        benchmark::Counter(static_cast<double>(refreshes) / 70.086, benchmark::Counter::kIsRate);
}

BENCHMARK(wholeShow)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

// demo-capture's speed as a multiple of real time (70.086 refreshes a
// second): the whole show with only its trace, and the video at each size
// and in both containers over the first 3,000 refreshes (the title and the
// busy first part), the encoder running beside the show as in use.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "capture.h"
#include "capture_outputs.h"

namespace fs = std::filesystem;

namespace {

// Every line but the first counts as one refresh; a missing or empty trace gives 0.
std::size_t traceRefreshes(const std::string& path) {
    std::ifstream in(path);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines > 0 ? lines - 1 : 0;
}

void runAndCount(benchmark::State& state, CaptureOptions options) {
    if (!fs::exists("zumtrack.xm")) {
        state.SkipWithError("run from the generated show folder");
        return;
    }
    // The process id keeps the trace name apart from other runs in the shared temporary folder.
    std::string base = (fs::temp_directory_path() / ("capture-bench-" + std::to_string(::getpid()))).string();
    options.tracePath = base + ".csv";
    double refreshes = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // A failed capture is flagged, but its time and trace are still counted.
        if (runCapture(options) != 0) state.SkipWithError("the capture failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        refreshes += static_cast<double>(traceRefreshes(options.tracePath));
    }
    if (!options.videoPath.empty()) {
        // Bit rate over the show time the video covers: 3,000 refreshes are 42.8 s at 70.086 Hz,
        // so a 50 MB file gives 4e8 bits over 42.8 s, about 9.35 Mbit/s.
        state.counters["Mbit/s"] = static_cast<double>(fs::file_size(options.videoPath)) * 8 /
                                   (refreshes / state.iterations() / 70.086) / 1e6;
        fs::remove(options.videoPath);
    }
    fs::remove(options.tracePath);
    // Show seconds over wall seconds: 3,000 refreshes (42.8 s of show) captured in 10 s give 4.28.
    state.counters["x real time"] = refreshes / 70.086 / seconds;
}

void wholeShowCapture(benchmark::State& state) {
    runAndCount(state, {});
}

void videoCapture(benchmark::State& state, const char* extension, int lines) {
    CaptureOptions options;
    options.videoPath = (fs::temp_directory_path() / ("capture-bench-" + std::to_string(::getpid()))).string() +
                        extension;
    options.videoLines = lines;
    // This key entry ends the video runs at refresh 3,000; the whole-show run has no keys and
    // plays to its end.
    options.keys.push_back({3000, 27});
    if (!programOnPath("ffmpeg")) {
        state.SkipWithError("no ffmpeg");
        return;
    }
    runAndCount(state, options);
}

// Each capture is long and the encoder runs beside the show, so the single iteration is timed on
// the wall clock rather than by this process's CPU time.
BENCHMARK(wholeShowCapture)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(videoCapture, mp4Native, ".mp4", 0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(videoCapture, mp4At960, ".mp4", 960)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(videoCapture, mp4At1080, ".mp4", 1080)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(videoCapture, mp4At2160, ".mp4", 2160)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(videoCapture, mkvMaster, ".mkv", 0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

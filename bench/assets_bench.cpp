// Loading every picture of the show folder, and decoding one title-sized
// picture from memory in each file form.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "display/frame.h"
#include "image/targa.h"
#include "platform/virtual/virtual_machine.h"
#include "runner/assets.h"

namespace {

void loadAllAssets(benchmark::State& state) {
    std::filesystem::path show(SHOW_DIR);
    // Without gfx/digi.tga the generated pictures are taken as absent, and the benchmark is
    // skipped instead of timing failed loads.
    if (!std::filesystem::exists(show / "gfx" / "digi.tga")) {
        state.SkipWithError("no generated pictures in the show folder");
        return;
    }
    // loadAssets runs with the show folder as the working directory; the old directory is restored
    // at the end, and any error from that is ignored.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(show);
    VirtualMachine machine;
    installMachine(&machine);
    screenWidth = 320;
    screenHeight = 200;
    screenBytesPerPixel = 4;
    // Every slot starts null, and each iteration pairs a full load with freeAssets, so the time
    // covers both.
    for (void*& slot : assets) slot = nullptr;
    for (auto _ : state) {
        loadAssets();
        benchmark::DoNotOptimize(assets[5]);
        freeAssets();
    }
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
}
BENCHMARK(loadAllAssets)->Unit(benchmark::kMillisecond);

// A 320 x 200 picture of smooth bands (so run-length packets of both kinds
// occur), in the given image type and depth.
std::vector<uint8_t> titleSizedFile(uint8_t imageType, uint8_t depth) {
    const int width = 320, height = 200, bytes = depth / 8;
    // An 18-byte Targa header: the image type at byte 2, the width as low then high byte (64, 1
    // for 320), the height 200 in one byte, then the depth.
    std::vector<uint8_t> file{0, 0, imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0, width & 255, width >> 8, height, 0, depth, 0};
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int b = 0; b < bytes; ++b) pixels.push_back(static_cast<uint8_t>(x < 160 ? y + b : x * y + b));
        }
    }
    // Types 2 and 3 are stored raw; 10 and 11 get the packets built below.
    if (imageType < 9) {
        file.insert(file.end(), pixels.begin(), pixels.end());
        return file;
    }
    std::size_t count = pixels.size() / bytes;
    for (std::size_t i = 0; i < count;) {
        std::size_t run = 1;
        // A run grows while the next pixel equals pixel i, up to 128, the most one packet counts;
        // in type 11, row 3's 160 left pixels of 3 become a 128-run (header 0xFF) and a 32-run
        // (header 0x9F).
        while (i + run < count && run < 128 &&
               std::equal(&pixels[i * bytes], &pixels[(i + 1) * bytes], &pixels[(i + run) * bytes])) {
            ++run;
        }
        if (run > 1) {
            file.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            file.insert(file.end(), &pixels[i * bytes], &pixels[(i + 1) * bytes]);
        } else {
            // A lone pixel becomes its own raw packet of one, with header 0.
            file.push_back(0);
            file.insert(file.end(), &pixels[i * bytes], &pixels[(i + 1) * bytes]);
        }
        i += run;
    }
    return file;
}

void decodeTitleSized(benchmark::State& state, uint8_t imageType, uint8_t depth) {
    std::vector<uint8_t> file = titleSizedFile(imageType, depth);
    for (auto _ : state) {
        TargaPicture picture;
        decodeTarga(file.data(), file.size(), picture);
        benchmark::DoNotOptimize(picture.pixels.get());
    }
    // Throughput is counted over the encoded file, so the raw and run-length forms count different
    // bytes for the same picture.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK_CAPTURE(decodeTitleSized, plain24, 2, 24)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeTitleSized, plain32, 2, 32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeTitleSized, plain8, 3, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeTitleSized, runLength24, 10, 24)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeTitleSized, runLength8, 11, 8)->Unit(benchmark::kMicrosecond);

}  // namespace

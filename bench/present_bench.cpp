// present, both tables and both display modes, against a memcpy of the same
// 256,000 bytes in the same run; and each fade kernel on its own.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "display/fade_kernels.h"
#include "display/frame.h"
#include "display/vbe.h"
#include "platform/virtual/virtual_machine.h"

namespace {

void presentBench(benchmark::State& state, int bits, int select) {
    VirtualMachine machine;
    installMachine(&machine);
    // Both fade tables are built before the first present, so either select value works.
    buildFadeTable();
    buildBrightFadeTable();
    screenBits = bits;
    if (bits == 32) {
        // 32 bits opens a 320 x 200 linear mode; any other value falls back to VGA mode 13.
        openLinearMode(320, 200, 32);
    } else {
        setVgaMode13();
    }
    std::vector<uint32_t> source(64000);
    // Colours keep only the low 24 bits, leaving the top byte zero.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    float fade = 0;
    for (auto _ : state) {
        present(source.data(), select, fade);
        // fade cycles from 0 to 255, one step per call, so each level is timed alike.
        fade = fade >= 255 ? 0 : fade + 1;
        benchmark::ClobberMemory();
    }
}

// The yardstick: the frame's bytes copied as they are.
void memcpyBench(benchmark::State& state) {
    std::vector<uint32_t> source(64000, 0x00123456);
    std::vector<uint32_t> target(64000);
    for (auto _ : state) {
        // 256,000 bytes is the 64,000 four-byte pixels of one frame.
        std::memcpy(target.data(), source.data(), 256000);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 256000);
}

// Null kernel sets are skipped; avx2FadeKernels() is called at registration and its result is
// passed as it is.
void kernelBench(benchmark::State& state, const FadeKernels* kernels, bool grey) {
    if (kernels == nullptr) {
        state.SkipWithError("this processor has no such kernel");
        return;
    }
    std::vector<uint8_t> source(256000);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    std::vector<uint8_t> target(256000);
    int level = 0;
    for (auto _ : state) {
        if (grey) {
            // The grey kernel takes a count of 64,000 four-byte pixels and the byte kernel a count
            // of 256,000 bytes, so both cover the same buffer.
            kernels->grey(source.data(), target.data(), 64000, level, FadeShift::fade);
        } else {
            kernels->bytes(source.data(), target.data(), 256000, level, FadeShift::bright);
        }
        // & 255 wraps the level back to 0 after 255.
        level = (level + 1) & 255;
        benchmark::ClobberMemory();
    }
}

BENCHMARK(memcpyBench);
BENCHMARK_CAPTURE(kernelBench, scalarBytes, &scalarFadeKernels, false);
BENCHMARK_CAPTURE(kernelBench, sse2Bytes, &sse2FadeKernels, false);
BENCHMARK_CAPTURE(kernelBench, avx2Bytes, avx2FadeKernels(), false);
BENCHMARK_CAPTURE(kernelBench, scalarGrey, &scalarFadeKernels, true);
BENCHMARK_CAPTURE(kernelBench, sse2Grey, &sse2FadeKernels, true);
BENCHMARK_CAPTURE(kernelBench, avx2Grey, avx2FadeKernels(), true);
BENCHMARK_CAPTURE(presentBench, trueColourFade, 32, 0);
BENCHMARK_CAPTURE(presentBench, trueColourBright, 32, 1);
BENCHMARK_CAPTURE(presentBench, greyFade, 8, 0);
BENCHMARK_CAPTURE(presentBench, greyBright, 8, 1);

}  // namespace

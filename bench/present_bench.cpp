// present, both tables and both display modes.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/frame.h"
#include "display/vbe.h"
#include "platform/virtual/virtual_machine.h"

namespace {

void presentBench(benchmark::State& state, int bits, int select) {
    VirtualMachine machine;
    installMachine(&machine);
    buildFadeTable();
    buildBrightFadeTable();
    screenBits = bits;
    if (bits == 32) {
        openLinearMode(320, 200, 32);
    } else {
        setVgaMode13();
    }
    std::vector<uint32_t> source(64000);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    float fade = 0;
    for (auto _ : state) {
        present(source.data(), select, fade);
        fade = fade >= 255 ? 0 : fade + 1;
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(presentBench, trueColourFade, 32, 0);
BENCHMARK_CAPTURE(presentBench, trueColourBright, 32, 1);
BENCHMARK_CAPTURE(presentBench, greyFade, 8, 0);
BENCHMARK_CAPTURE(presentBench, greyBright, 8, 1);

}  // namespace

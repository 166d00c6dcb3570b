// The 3D engine: transform and draw of the scene built at start (2,031
// sprites, resampled every frame as part six does), and single sprites.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/random.h"
#include "engine3d/scene.h"
#include "engine3d/scene_draw.h"
#include "support/image_fixture.h"

namespace {

// A 20 x 20 glow like the particle pictures: bright centre, zero corners.
std::unique_ptr<Image> makeGlow() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const double r = std::hypot(x - 9.5, y - 9.5);
            const int level = r >= 10 ? 0 : static_cast<int>(63 * (1 - r / 10));
            pixels.push_back(static_cast<uint32_t>(level << 16 | (level / 2) << 8 | level));
        }
    }
    return makeTrueColourImage(20, 20, pixels);
}

void sceneTransformAndDraw(benchmark::State& state) {
    const auto glow = makeGlow();
    randomState = 1;
    std::vector<uint32_t> frameBuffer(64000, 0);
    Scene scene(frameBuffer.data());
    buildScene(&scene, glow.get(), nextRandom);
    uint32_t t = 0;
    for (auto _ : state) {
        const double angle = t * 0.01;
        scene.firstCamera->eye = Point3d(static_cast<float>(173.2 * std::sin(angle)), 20.0f,
                                         static_cast<float>(173.2 * std::cos(angle)));
        scene.firstObject->dirty = 1;
        transform(&scene);
        draw(&scene, 0);
        benchmark::DoNotOptimize(frameBuffer.data());
        if (++t % 8 == 0) std::fill(frameBuffer.begin(), frameBuffer.end(), 0u);
    }
    state.SetItemsProcessed(state.iterations() * scene.firstObject->pointCount);
}
BENCHMARK(sceneTransformAndDraw)->Unit(benchmark::kMicrosecond);

void drawPointSpriteAtDepth(benchmark::State& state) {
    const auto glow = makeGlow();
    std::vector<uint32_t> frameBuffer(64000, 0);
    const float z = static_cast<float>(state.range(0));
    for (auto _ : state) {
        drawPointSprite(frameBuffer.data(), glow.get(), 3.0f, -5.0f, z, 160, 100);
        benchmark::DoNotOptimize(frameBuffer.data());
    }
}
// 20 x 20 at its own size, enlarged to 40 x 40, and a culled one.
BENCHMARK(drawPointSpriteAtDepth)->Arg(256)->Arg(128)->Arg(-1);

// One sprite row in each form of the row adder (the SSE2 one is the form
// it had before AVX2), 20 and 40 pixels from a 64-texel row.
void spriteRowBench(benchmark::State& state, SpriteRowAdder (*form)()) {
    SpriteRowAdder adder = form();
    if (adder == nullptr) {
        state.SkipWithError("not on this processor");
        return;
    }
    const int32_t count = static_cast<int32_t>(state.range(0));
    std::vector<uint32_t> texels(64);
    for (int i = 0; i < 64; ++i) texels[i] = i % 5 == 0 ? 0u : 0x00030201u * static_cast<uint32_t>(i);
    std::vector<int32_t> columns(count);
    for (int32_t c = 0; c < count; ++c) columns[c] = c * 64 / count;
    std::vector<uint32_t> row(count, 0x00101010u);
    for (auto _ : state) {
        adder(row.data(), texels.data(), columns.data(), count);
        benchmark::DoNotOptimize(row.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(spriteRowBench, plain, plainSpriteRowAdder)->Arg(20)->Arg(40);
BENCHMARK_CAPTURE(spriteRowBench, sse2, sse2SpriteRowAdder)->Arg(20)->Arg(40);
BENCHMARK_CAPTURE(spriteRowBench, avx2, avx2SpriteRowAdder)->Arg(20)->Arg(40);

}  // namespace

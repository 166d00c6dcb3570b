// The tunnel caster: one grid of 1,066 rays, as parts five and six cast it
// every frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine3d/tunnel.h"

namespace {

void castPartFiveGrid(benchmark::State& state) {
    uint32_t t = 1000;
    for (auto _ : state) {
        // The eye stays 4 units behind the target on the z axis, and both move 6 units a frame
        // from t = 1000.
        const Point3d eye(0.0f, 0.0f, static_cast<float>(6.0 * t - 4.0));
        const Point3d target(0.0f, 0.0f, static_cast<float>(6.0 * t));
        castTunnelGrid(mapGrid, 200.0f, eye, target, 0.0f, 0.65f);
        benchmark::DoNotOptimize(mapGrid);
        ++t;
    }
}
BENCHMARK(castPartFiveGrid);

void castWanderingGrid(benchmark::State& state) {
    uint32_t t = 1;
    for (auto _ : state) {
        // The eye swings on a radius of 180 at unequal x and y rates, while the target, 300 units
        // ahead, circles on a radius of 60, so the view angle keeps changing.
        const Point3d eye(static_cast<float>(180.0 * std::sin(0.00714 * t)),
                          static_cast<float>(180.0 * std::cos(0.00934 * t)), static_cast<float>(8.0 * t));
        const Point3d target(static_cast<float>(60.0 * std::sin(0.01 * t)),
                             static_cast<float>(60.0 * std::cos(0.01 * t)), static_cast<float>(8.0 * t + 300.0));
        castTunnelGrid(mapGrid, 300.0f, eye, target, 0.0f, 0.65f);
        benchmark::DoNotOptimize(mapGrid);
        ++t;
    }
}
BENCHMARK(castWanderingGrid);

}  // namespace

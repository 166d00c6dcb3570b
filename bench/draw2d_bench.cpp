// The drawing kit's kernels one call at a time: every blitter at the sizes
// the parts use, a line of text, both grid mappers and the table builds.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "display/frame.h"
#include "draw2d/blit.h"
#include "draw2d/font.h"
#include "draw2d/grid_map.h"
#include "support/image_fixture.h"
#include "support/reference_kernels.h"

namespace {

// The frame pointed at a buffer of the benchmark while it runs.
class BenchFrame {
public:
    // The frame becomes a 320 x 200 buffer filled with one colour; saved is set after tables, in
    // declaration order, and holds the old frame pointer for the destructor.
    BenchFrame() : pixels(64000, 0x00203040u), saved(frame) {
        screenWidth = 320;
        screenHeight = 200;
        frame = pixels.data();
    }
    ~BenchFrame() { frame = saved; }
    std::vector<uint32_t> pixels;

private:
    ScopedDrawTables tables;
    uint32_t* saved;
};

std::vector<uint8_t> randomBytes(size_t count, int modulo, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    // Values fall in [0, modulo); a fixed seed gives the same bytes on every run, so results
    // compare between runs.
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() % modulo);
    return bytes;
}

// A second number is drawn only for non-black pixels, so the whole sequence still depends on the
// seed alone.
std::vector<uint32_t> randomPixels(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels(count);
    // About a quarter black, as around a character.
    for (uint32_t& p : pixels) p = random() % 4 == 0 ? 0u : random() & 0xFFFFFFu;
    return pixels;
}

void drawSpriteBench(benchmark::State& state, bool mirrored) {
    BenchFrame bench;
    // The indices span all 256 entries of a 768-byte palette of three bytes each, and the 88 x 88
    // sprite at 160, 100 stays on screen.
    Image sprite = palettisedImage(88, 88, randomBytes(88 * 88, 256, 1), randomBytes(768, 256, 2));
    for (auto _ : state) {
        if (mirrored) {
            drawSpriteMirrored(sprite, 160, 100);
        } else {
            drawSprite(sprite, 160, 100);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(drawSpriteBench, plain88, false);
BENCHMARK_CAPTURE(drawSpriteBench, mirrored88, true);

// The cross-fades and, in the same run, the per-pixel loops they replaced.
void blendSpriteBench(benchmark::State& state, bool mirrored, bool reference) {
    BenchFrame bench;
    Image sprite = trueColourImage(64, 64, randomPixels(64 * 64, 3));
    float level = 0.0f;
    for (auto _ : state) {
        if (mirrored) {
            (reference ? referenceBlendSpriteMirrored : blendSpriteMirrored)(frame, sprite, 160, 100, level, 320);
        } else {
            (reference ? referenceBlendSprite : blendSprite)(frame, sprite, 160, 100, level, 320);
        }
        // The level steps through 0 to 255 and restarts, so every fade level is timed equally.
        level = level >= 255.0f ? 0.0f : level + 1.0f;
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(blendSpriteBench, plain64, false, false);
BENCHMARK_CAPTURE(blendSpriteBench, plain64PerPixelLoop, false, true);
BENCHMARK_CAPTURE(blendSpriteBench, mirrored64, true, false);
BENCHMARK_CAPTURE(blendSpriteBench, mirrored64PerPixelLoop, true, true);

void addBobBench(benchmark::State& state, bool wrapped) {
    std::vector<uint8_t> buffer(64000, 0);
    Image bob = palettisedImage(16, 16, randomBytes(256, 8, 4), {});
    int x = 0;
    for (auto _ : state) {
        if (wrapped) {
            addBobWrapped(buffer.data(), bob, x, 2, 320, 24);  // crossing the top edge
        } else {
            // x % 240 keeps the left edge between 40 and 279, so the 16-pixel bob stays inside the
            // 320-wide buffer.
            addBob(buffer.data(), bob, 40 + x % 240, 100, 320, 24);
        }
        // Steps of 7 modulo 320 visit every column, as 7 and 320 share no factor.
        x = (x + 7) % 320;
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(addBobBench, plain16, false);
BENCHMARK_CAPTURE(addBobBench, wrapped16, true);

void blendOverlayBench(benchmark::State& state) {
    BenchFrame bench;
    std::vector<uint8_t> indices = randomBytes(64000, 40, 5);
    Image overlay = palettisedImage(320, 200, indices, randomBytes(768, 256, 6));
    for (auto _ : state) {
        blendOverlay(overlay, 255.0f, 0, 200);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(blendOverlayBench)->Unit(benchmark::kMicrosecond);

void pushPictureBench(benchmark::State& state) {
    BenchFrame bench;
    std::vector<uint32_t> buffer = randomPixels(64000, 7);
    Image picture = trueColourImage(168, 200, randomPixels(168 * 200, 8));
    int offset = -168;
    for (auto _ : state) {
        pushPicture(buffer.data(), picture, offset);
        // The offset sweeps from -168, where the 168-wide picture ends at column 0, to 320, past
        // the right edge, so every clipping case is timed.
        offset = offset >= 320 ? -168 : offset + 1;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(pushPictureBench)->Unit(benchmark::kMicrosecond);

void drawTextBench(benchmark::State& state) {
    BenchFrame bench;
    // 39 glyphs of 8 x 10 with markers in row 0.
    const int width = 39 * 8 + 2, height = 11;
    std::vector<uint8_t> indices = randomBytes(static_cast<size_t>(width) * height, 30, 9);
    // Row 0 holds 1 at columns 8, 16, ..., 312 and 0 elsewhere: 39 markers, one per glyph, across
    // the 314 columns.
    for (int m = 0; m < width; ++m) indices[m] = m % 8 == 0 && m > 0 ? 1 : 0;
    Image font = palettisedImage(width, height, indices, randomBytes(768, 256, 10));
    Glyph glyphs[fontGlyphCount] = {};
    cutFont(font, glyphs);
    for (auto _ : state) {
        drawText(frame, "player 1", 13, 10, glyphs, 211);
        benchmark::ClobberMemory();
    }
    // The glyphs' pixel arrays are freed with delete[]; entries still zeroed hold null, which
    // delete[] accepts.
    for (Glyph& g : glyphs) delete[] g.pixels;
}
BENCHMARK(drawTextBench);

// The mapper in each of its forms and, in the same run, the table-driven
// loops it replaced.
void gridMapBench(benchmark::State& state, const GridMapKernels* kernels, bool adding) {
    // Null kernel sets are skipped, not called; the AVX2 entries pass whatever
    // avx2GridMapKernels() returned at registration.
    if (kernels == nullptr) {
        state.SkipWithError("not on this processor");
        return;
    }
    BenchFrame bench;
    std::vector<uint8_t> texture = randomBytes(256 * 256 * 4, 256, 11);
    // A tunnel-like grid: smooth, crossing the texture's seams.
    for (int j = 0; j < mapGridRows; ++j) {
        for (int i = 0; i < mapGridColumns; ++i) {
            // The values are whole numbers shifted left by 16: at i = 10, j = 5 they are 85, 35
            // and 143; the second turns negative (-2 at i = 1, j = 0), and the first grows past
            // 255.
            mapGrid[j][i] = GridPoint{(i * 7 + j * 3) << 16, (j * 11 - i * 2) << 16, (128 + i + j) << 16};
        }
    }
    // The kernel is chosen once, so the loop times only the mapping call.
    auto map = adding ? kernels->add : kernels->map;
    for (auto _ : state) {
        map(frame, mapGrid, texture.data());
        benchmark::ClobberMemory();
    }
}
// The reference loops are wrapped in the same kernel set, so one bench body times the old and new
// forms side by side.
const GridMapKernels tableLoops = {"table loops", referenceGridMap, referenceGridMapAdd};
BENCHMARK_CAPTURE(gridMapBench, storeTableLoops, &tableLoops, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(gridMapBench, storePlain, &plainGridMapKernels, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(gridMapBench, storeSse2, &sse2GridMapKernels, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(gridMapBench, storeAvx2, avx2GridMapKernels(), false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(gridMapBench, addTableLoops, &tableLoops, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(gridMapBench, addPlain, &plainGridMapKernels, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(gridMapBench, addSse2, &sse2GridMapKernels, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(gridMapBench, addAvx2, avx2GridMapKernels(), true)->Unit(benchmark::kMicrosecond);

void buildTablesBench(benchmark::State& state) {
    ScopedDrawTables tables;
    for (auto _ : state) {
        // Both tables are rebuilt every iteration; the ScopedDrawTables above is created once,
        // before the loop.
        buildScaleTable();
        buildBlendTable();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(buildTablesBench)->Unit(benchmark::kMicrosecond);

}  // namespace

// The grid mapper: flat blocks, the wrapped step across the texture seam,
// light wrapping, the adding variant's carries, and a per-pixel check
// against the interpolation written out directly; the vector mapper against
// the table-driven loops it replaced.
#include "draw2d/grid_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "support/image_fixture.h"
#include "support/reference_kernels.h"

namespace {

constexpr int32_t fixed(double value) {
    return static_cast<int32_t>(value * 65536.0);
}

// A texture whose texel (row, column) is blue = column, green = row, red = 255.
std::vector<uint8_t> codedTexture() {
    std::vector<uint8_t> texture(256 * 256 * 4);
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            uint8_t* t = &texture[(row * 256 + column) * 4];
            t[0] = static_cast<uint8_t>(column);
            t[1] = static_cast<uint8_t>(row);
            t[2] = 255;
            t[3] = 0x5A;  // the fourth byte is never shown
        }
    }
    return texture;
}

class GridMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        texture = codedTexture();
        destination.assign(64000, 0);
        fill(0, 0, fixed(255.0));
    }
    void fill(int32_t u, int32_t v, int32_t light) {
        for (auto& row : grid) {
            for (GridPoint& p : row) p = GridPoint{u, v, light};
        }
    }
    uint32_t at(int x, int y) const { return destination[y * 320 + x]; }

    ScopedDrawTables tables;
    GridPoint grid[mapGridRows][mapGridColumns];
    std::vector<uint8_t> texture;
    std::vector<uint32_t> destination;
};

TEST(WrappedStep, LowTwentyFourBitsSignedOverEight) {
    struct Case {
        int32_t difference;
        int32_t step;
    };
    const Case cases[] = {
        {fixed(8.0), fixed(1.0)},
        {-fixed(8.0), -fixed(1.0)},
        {32768 - 16744448, 8192},          // 255.5 to 0.5: forward by 0.125
        {16744448 - 32768, -8192},         // 0.5 back to 255.5: backward by 0.125
        {fixed(300.0), fixed(44.0) / 8},   // the integer part counts modulo 256
        {-1, -1},                           // rounds toward minus infinity
        {7, 0},
        {fixed(127.0), fixed(127.0) / 8},
        {fixed(129.0), -fixed(127.0) / 8},  // more than half the texture: the other way
    };
    for (const Case& c : cases) EXPECT_EQ(wrappedStep(c.difference), c.step) << c.difference;
}

TEST_F(GridMapTest, EqualCornersFillABlockWithOneTexel) {
    fill(fixed(17.0), fixed(42.0), fixed(128.0));
    gridMap(destination.data(), grid, texture.data());
    // Texel (42, 17) = (blue 17, green 42, red 255) at half light.
    const uint32_t expected = 127u << 16 | 21u << 8 | 8u;
    for (uint32_t p : destination) ASSERT_EQ(p, expected);
}

TEST_F(GridMapTest, SeamCrossingStepsForward) {
    // Block (0, 0): u 255.5 on the left corners, 0.5 on the right ones.
    grid[0][0].u = grid[1][0].u = 16744448;
    grid[0][1].u = grid[1][1].u = 32768;
    gridMap(destination.data(), grid, texture.data());
    const int columns[8] = {255, 255, 255, 255, 0, 0, 0, 0};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, y) & 255, scaleTable[255 * 256 + columns[x]]) << x << "," << y;
    }
    // The neighbouring block starts at the right corner's own texel.
    EXPECT_EQ(at(8, 0) & 255, 0u);
}

TEST_F(GridMapTest, VerticalWalkAlsoWraps) {
    // 4 rows forward over 8 scanlines, across the texture's bottom edge.
    for (int i = 0; i < mapGridColumns; ++i) {
        grid[0][i].v = fixed(254.0);
        grid[1][i].v = fixed(2.0);
    }
    gridMap(destination.data(), grid, texture.data());
    const int rows[8] = {254, 254, 255, 255, 0, 0, 1, 1};
    for (int y = 0; y < 8; ++y) EXPECT_EQ((at(3, y) >> 8) & 255, scaleTable[255 * 256 + rows[y]]) << y;
}

TEST_F(GridMapTest, LightWrapsAtItsLowByte) {
    struct Case {
        int32_t light;
        uint32_t red;
    };
    const Case cases[] = {{fixed(256.0), 0}, {fixed(255.0), 254}, {fixed(128.0), 127},
                          {fixed(384.0), 127}, {-fixed(128.0), 127}, {fixed(0.9), 0}};
    for (const Case& c : cases) {
        fill(0, 0, c.light);
        gridMap(destination.data(), grid, texture.data());
        EXPECT_EQ(at(100, 100) >> 16, c.red) << c.light;
        EXPECT_EQ(at(100, 100) >> 24, 0u);
    }
}

TEST_F(GridMapTest, LightStepIsNotWrapped) {
    // Light 0 at the left corners, 256 (not a wrap to 0) at the right ones:
    // pixels step by 32 levels.
    for (int j = 0; j < mapGridRows; ++j) {
        grid[j][0].light = 0;
        grid[j][1].light = fixed(256.0);
    }
    gridMap(destination.data(), grid, texture.data());
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, 4) >> 16, static_cast<uint32_t>(scaleTable[(32 * x) * 256 + 255])) << x;
}

TEST_F(GridMapTest, AddOverBlackEqualsMapAndCarriesBetweenChannels) {
    std::mt19937 random(3);
    for (auto& row : grid) {
        for (GridPoint& p : row) p = GridPoint{static_cast<int32_t>(random()), static_cast<int32_t>(random()),
                                              static_cast<int32_t>(random())};
    }
    std::vector<uint32_t> mapped(64000, 0);
    gridMap(mapped.data(), grid, texture.data());
    std::vector<uint32_t> added(64000, 0);
    gridMapAdd(added.data(), grid, texture.data());
    EXPECT_EQ(added, mapped);

    // One 32-bit addition: a blue sum past 255 carries into green.
    fill(fixed(200.0), fixed(10.0), fixed(255.0));  // texel blue 200 -> 199, green 10 -> 9, red 254
    destination.assign(64000, 0x00000080u);
    gridMapAdd(destination.data(), grid, texture.data());
    EXPECT_EQ(at(0, 0), (254u << 16 | 9u << 8 | 199u) + 0x80u);
    EXPECT_EQ(at(0, 0), 254u << 16 | 10u << 8 | 71u);
}

// The interpolation written out per pixel: the edges at scanline j are the
// corner plus j wrapped steps, the pixel i steps from the left edge.
uint32_t referencePixel(const GridPoint grid[][mapGridColumns], const std::vector<uint8_t>& texture, int x, int y) {
    const int I = x / 8, J = y / 8, i = x % 8, j = y % 8;
    const GridPoint& p00 = grid[J][I];
    const GridPoint& p10 = grid[J][I + 1];
    const GridPoint& p01 = grid[J + 1][I];
    const GridPoint& p11 = grid[J + 1][I + 1];
    auto sub = [](int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); };
    auto walk = [](int32_t start, int32_t step, int n) {
        return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(step) * static_cast<uint32_t>(n));
    };
    const int32_t uL = walk(p00.u, wrappedStep(sub(p01.u, p00.u)), j);
    const int32_t vL = walk(p00.v, wrappedStep(sub(p01.v, p00.v)), j);
    const int32_t lL = walk(p00.light, sub(p01.light, p00.light) >> 3, j);
    const int32_t uR = walk(p10.u, wrappedStep(sub(p11.u, p10.u)), j);
    const int32_t vR = walk(p10.v, wrappedStep(sub(p11.v, p10.v)), j);
    const int32_t lR = walk(p10.light, sub(p11.light, p10.light) >> 3, j);
    const int32_t u = walk(uL, wrappedStep(sub(uR, uL)), i);
    const int32_t v = walk(vL, wrappedStep(sub(vR, vL)), i);
    const int32_t l = walk(lL, sub(lR, lL) >> 3, i);
    const uint8_t* t = &texture[(((v >> 16) & 255) * 256 + ((u >> 16) & 255)) * 4];
    const int s = (l >> 16) & 255;
    return static_cast<uint32_t>(s * t[0] >> 8) | static_cast<uint32_t>(s * t[1] >> 8) << 8 |
           static_cast<uint32_t>(s * t[2] >> 8) << 16;
}

TEST_F(GridMapTest, EveryPixelMatchesTheInterpolationOverRandomGrids) {
    std::mt19937 random(11);
    std::vector<uint8_t> noise(256 * 256 * 4);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    for (int trial = 0; trial < 4; ++trial) {
        for (int j = 0; j < mapGridRows; ++j) {
            for (int i = 0; i < mapGridColumns; ++i) {
                // Smooth fields with large random jumps mixed in.
                const bool wild = random() % 5 == 0 || trial == 3;
                grid[j][i] = wild ? GridPoint{static_cast<int32_t>(random()), static_cast<int32_t>(random()),
                                              static_cast<int32_t>(random())}
                                  : GridPoint{fixed(250.0 + 3.3 * i), fixed(7.0 * j - 20.0), fixed(i * 6.1 + j)};
            }
        }
        gridMap(destination.data(), grid, noise.data());
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                ASSERT_EQ(at(x, y), referencePixel(grid, noise, x, y)) << trial << ": " << x << "," << y;
            }
        }
    }
}

// Every form of the mapper this processor runs.
std::vector<const GridMapKernels*> everyGridMapKernels() {
    std::vector<const GridMapKernels*> kernels{&plainGridMapKernels, &sse2GridMapKernels};
    if (const GridMapKernels* avx2 = avx2GridMapKernels()) kernels.push_back(avx2);
    return kernels;
}

// Each form of the mapper against the table-driven loops it replaced, both
// variants, over
// random textures (fourth bytes included), random destinations to add to,
// and grids smooth, wild and made of edge values. Random levels and texels
// over 8 x 64,000 pixels reach every scaleTable entry many times over.
TEST_F(GridMapTest, EqualsTheTableMapperOverRandomAndEdgeGrids) {
    std::mt19937 random(1616);
    const int32_t edges[] = {0, -1, 1, INT32_MIN, INT32_MAX, 0x00FFFFFF, 0x01000000, 0x7FFF8000, -0x10000, 0xFF0000};
    std::vector<uint8_t> noise(256 * 256 * 4);
    for (int trial = 0; trial < 8; ++trial) {
        for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
        for (int j = 0; j < mapGridRows; ++j) {
            for (int i = 0; i < mapGridColumns; ++i) {
                auto any = [&] { return static_cast<int32_t>(random()); };
                auto edge = [&] { return edges[random() % std::size(edges)]; };
                switch (trial % 4) {
                case 0:  // smooth, every light level across the frame
                    grid[j][i] = GridPoint{fixed(250.0 + 3.3 * i), fixed(7.0 * j - 20.0), (i * 41 + j * 7) << 16};
                    break;
                case 1:
                    grid[j][i] = GridPoint{any(), any(), any()};
                    break;
                case 2:
                    grid[j][i] = GridPoint{edge(), edge(), edge()};
                    break;
                default:
                    grid[j][i] = random() % 3 == 0 ? GridPoint{edge(), any(), edge()}
                                                   : GridPoint{any(), edge(), any()};
                }
            }
        }
        std::vector<uint32_t> start(64000);
        for (uint32_t& p : start) p = static_cast<uint32_t>(random());
        std::vector<uint32_t> expected = start;
        referenceGridMap(expected.data(), grid, noise.data());
        std::vector<uint32_t> expectedAdd = start;
        referenceGridMapAdd(expectedAdd.data(), grid, noise.data());
        for (const GridMapKernels* kernels : everyGridMapKernels()) {
            destination = start;
            kernels->map(destination.data(), grid, noise.data());
            ASSERT_EQ(destination, expected) << kernels->name << " store, trial " << trial;
            destination = start;
            kernels->add(destination.data(), grid, noise.data());
            ASSERT_EQ(destination, expectedAdd) << kernels->name << " add, trial " << trial;
        }
        destination = start;
        gridMap(destination.data(), grid, noise.data());
        ASSERT_EQ(destination, expected) << "gridMap, trial " << trial;
    }
}

}  // namespace

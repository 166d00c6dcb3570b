// The tunnel caster: worked rays, the orientation of the picture, the shift
// of u along the tunnel, the light floor, the 65535 scale with truncation
// toward zero, and the camera that looks along its up vector.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine3d/tunnel.h"

namespace {

constexpr double texel = 65535.0;  // one texture column, row or light step
constexpr double pi = 3.14159265358979323846;

class TunnelGrid : public ::testing::Test {
protected:
    void cast(const Point3d& eye, const Point3d& target, float radius = 200.0f, float roll = 0.0f,
              float focal = 0.65f) {
        castTunnelGrid(grid, radius, eye, target, roll, focal);
    }
    const GridPoint& at(int column, int row) const { return grid[row][column]; }

    GridPoint grid[mapGridRows][mapGridColumns];
};

TEST(TunnelFixed, ScalesBy65535AndTruncatesTowardZero) {
    const struct {
        float value;
        int32_t fixed;
    } cases[] = {
        {0.0f, 0},
        {1.0f, 65535},  // 65535, not 65536: one step short of a whole unit
        {0.5f, 32767},
        {-0.5f, -32767},  // -32767.5 truncates toward zero, not down
        {-1.0f, -65535},
        {255.0f, 16711425},
        {-128.0f, -8388480},
        {1.0e-6f, 0},
        {-1.0e-6f, 0},
        {std::numeric_limits<float>::quiet_NaN(), INT_MIN},
        {1.0e9f, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tunnelFixed(c.value), c.fixed) << c.value;
    }
}

TEST_F(TunnelGrid, WorkedTopLeftRay) {
    // Eye on the axis, target 4 ahead: forward is (0, 0, 4, 1) / sqrt(17), so
    // the top-left ray is (1, 1, 0.65 x 4 / sqrt(17)) and meets the wall of
    // radius 200 at t = 200 / sqrt(2), angle pi / 4.
    cast({0, 0, 0}, {0, 0, 4});
    const double ahead = 0.65 * 4.0 / std::sqrt(17.0);
    const double t = 200.0 / std::sqrt(2.0);
    const double distance = t * std::sqrt(2.0 + ahead * ahead);
    EXPECT_NEAR(at(0, 0).u, t * ahead * 0.15 * texel, 8.0);
    EXPECT_NEAR(at(0, 0).v, (pi / 4) * 128.0 / 3.14159265 * texel, 2.0);
    EXPECT_NEAR(at(0, 0).light, (255.0 - 0.45 * distance) * texel, 16.0);
}

TEST_F(TunnelGrid, TakesTheWallInFrontOfAnEyeOffTheAxis) {
    // From (150, 0, 0) the top-left ray (1, 1, ...) reaches the near wall
    // after t = (sqrt(230000) - 300) / 4; the other root lies behind the eye.
    cast({150, 0, 0}, {150, 0, 4});
    const double ahead = 0.65 * 4.0 / std::sqrt(17.0);
    const double t = (std::sqrt(230000.0) - 300.0) / 4.0;
    const double angle = std::atan2(t, 150.0 + t);
    const double distance = t * std::sqrt(2.0 + ahead * ahead);
    EXPECT_NEAR(at(0, 0).u, t * ahead * 0.15 * texel, 8.0);
    EXPECT_NEAR(at(0, 0).v, angle * 128.0 / 3.14159265 * texel, 2.0);
    EXPECT_NEAR(at(0, 0).light, (255.0 - 0.45 * distance) * texel, 16.0);
}

TEST_F(TunnelGrid, EveryPointIsWritten) {
    std::memset(grid, 0x55, sizeof grid);
    cast({30, -20, 7}, {50, 10, 80}, 300.0f);
    GridPoint first[mapGridRows][mapGridColumns];
    std::memcpy(first, grid, sizeof grid);
    std::memset(grid, 0xAA, sizeof grid);
    cast({30, -20, 7}, {50, 10, 80}, 300.0f);
    EXPECT_EQ(std::memcmp(first, grid, sizeof grid), 0);
}

TEST_F(TunnelGrid, TopRowsAboveTheAxisBottomRowsBelow) {
    cast({0, 0, 0}, {0, 0, 100});
    for (int row = 0; row < mapGridRows; ++row) {
        if (row == 13) continue;
        for (int column = 0; column < mapGridColumns; ++column) {
            if (row < 13) {
                EXPECT_GT(at(column, row).v, 0) << column << "," << row;
            } else {
                EXPECT_LT(at(column, row).v, 0) << column << "," << row;
            }
        }
    }
    // The middle row looks straight across: world +x on the left (angle 0),
    // -x on the right (angle -pi, a hair below the axis because 13 x k26 is a
    // hair over one half).
    for (int column = 0; column <= 20; ++column) {
        EXPECT_LE(std::abs(at(column, 13).v), 8) << column;
    }
    for (int column = 21; column < mapGridColumns; ++column) {
        EXPECT_NEAR(at(column, 13).v, -128.0 * texel, 0.01 * texel) << column;
    }
    // Those left-hand values are tiny negatives: truncation toward zero makes
    // them 0 where rounding down would give -1.
    for (int column = 0; column <= 10; ++column) {
        EXPECT_EQ(at(column, 13).v, 0) << column;
    }
}

TEST_F(TunnelGrid, MovingAlongTheAxisShiftsOnlyU) {
    const float shift = 250.0f;
    cast({30, -20, 0}, {50, 10, 80});
    GridPoint before[mapGridRows][mapGridColumns];
    std::memcpy(before, grid, sizeof grid);
    cast({30, -20, shift}, {50, 10, 80 + shift});
    for (int row = 0; row < mapGridRows; ++row) {
        for (int column = 0; column < mapGridColumns; ++column) {
            const GridPoint& a = before[row][column];
            const GridPoint& b = at(column, row);
            EXPECT_NEAR(b.u - a.u, 0.15 * shift * texel, 16.0) << column << "," << row;
            EXPECT_NEAR(b.v, a.v, 1.0) << column << "," << row;
            EXPECT_NEAR(b.light, a.light, 16.0) << column << "," << row;
        }
    }
}

TEST_F(TunnelGrid, LightStaysAtOnePastTheDarkEnd) {
    // Looking down the tunnel the middle rays travel thousands of units.
    cast({0, 0, 0}, {0, 0, 300});
    EXPECT_EQ(at(20, 13).light, 65535);
    EXPECT_EQ(at(20, 12).light, 65535);
    int floored = 0;
    for (int row = 0; row < mapGridRows; ++row) {
        for (int column = 0; column < mapGridColumns; ++column) {
            const int32_t light = at(column, row).light;
            EXPECT_GE(light, 65535) << column << "," << row;
            EXPECT_LT(light, 255 * 65535) << column << "," << row;
            if (light == 65535) ++floored;
        }
    }
    // The corners are lit, only the far middle is at the floor.
    EXPECT_GT(at(0, 0).light, 100 * 65535);
    EXPECT_GT(floored, 0);
    EXPECT_LT(floored, mapGridRows * mapGridColumns / 4);
}

TEST_F(TunnelGrid, RollQuarterTurnPutsWorldXAtTheTop) {
    cast({0, 0, 0}, {0, 0, 100});
    // Roll 0: world +y at the top (angle about pi / 2, 64 rows; column 20 is a
    // little left of the centre, about one row less).
    EXPECT_NEAR(at(20, 0).v, 63.0 * texel, 1.5 * texel);
    cast({0, 0, 0}, {0, 0, 100}, 200.0f, static_cast<float>(pi / 2));
    // Roll pi / 2: world +x at the top (angle 0; column 20 about one row
    // below it), +y on the right.
    EXPECT_NEAR(at(20, 0).v, -1.0 * texel, 1.5 * texel);
    EXPECT_NEAR(at(40, 13).v, 64.0 * texel, 2.0 * texel);
    EXPECT_NEAR(at(0, 13).v, -64.0 * texel, 2.0 * texel);
}

TEST_F(TunnelGrid, LookingAlongUpGivesAGridThatMapsBlack) {
    // The view direction parallel to the up vector: the side vector is zero,
    // its normalisation divides by zero and every value is NaN.
    cast({0, 180, 0}, {0, 60, 0}, 300.0f);
    for (int row = 0; row < mapGridRows; ++row) {
        for (int column = 0; column < mapGridColumns; ++column) {
            const GridPoint& point = at(column, row);
            EXPECT_EQ(point.u, INT_MIN);
            EXPECT_EQ(point.v, INT_MIN);
            // The shade byte the grid mapper uses is 0.
            EXPECT_EQ((point.light >> 16) & 255, 0);
        }
    }
}

}  // namespace

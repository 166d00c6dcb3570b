// Point3d, Vector4d and Matrix4d arithmetic: worked values, operand order,
// w handling, identity products and the single-precision rounding rules.
#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/vector_math.h"

namespace {

void expectVector(const Vector4d& v, float x, float y, float z, float w) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

struct NormalizeCase {
    Vector4d in;
    Vector4d out;
};

TEST(Vector4d, NormalizeIncludesW) {
    const NormalizeCase cases[] = {
        {{3, 0, 4, 0}, {0.6f, 0, 0.8f, 0}},
        {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}},
        // A view direction with w = 1 ends a little short of unit length.
        {{0, 0, 1, 1}, {0, 0, 0.70710678f, 0.70710678f}},
        {{-2, 0, 0, 0}, {-1, 0, 0, 0}},
    };
    for (const NormalizeCase& c : cases) {
        Vector4d v = c.in;
        Vector4d& result = v.normalize();
        EXPECT_EQ(&result, &v);
        expectVector(v, c.out.x, c.out.y, c.out.z, c.out.w);
    }
}

TEST(Vector4d, NormalizeOfZeroIsNotFinite) {
    Vector4d v(0, 0, 0, 0);
    v.normalize();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(std::isfinite(v[i])) << i;
}

TEST(Vector4d, IndexSelectsComponents) {
    Vector4d v(1, 2, 3, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], static_cast<float>(i + 1));
    v[2] = 9;
    EXPECT_EQ(v.z, 9.0f);
    v[3] = -1;
    EXPECT_EQ(v.w, -1.0f);
}

TEST(Vector4d, SumDifferenceAndScaleIncludeW) {
    const Vector4d a(1, 2, 3, 1), b(1, 1, 1, 1);
    expectVector(a + b, 2, 3, 4, 2);
    expectVector(a - b, 0, 1, 2, 0);
    expectVector(b - a, 0, -1, -2, 0);  // operand order: subtracts the right one
    expectVector(2.5f * a, 2.5f, 5, 7.5f, 2.5f);
    // The operands are left unchanged.
    expectVector(a, 1, 2, 3, 1);
    expectVector(b, 1, 1, 1, 1);
}

TEST(Vector4d, CrossTakesTheProductsWideAndRoundsTheDifferenceOnce) {
    // (1 + 2^-12)^2 - 1 = 2^-11 + 2^-24 exactly, a float. Rounding each
    // product to single precision first would give 1 + 2^-11 (the 2^-24 is
    // half a unit at 1, a tie to the even neighbour) and a difference of
    // 2^-11: a single addition of floats can never show this, a difference
    // of products can.
    const float wide = 1.0f + 0x1p-12f;
    const Vector4d a(0, wide, 1, 0), b(0, 1, wide, 0);
    EXPECT_EQ(cross(a, b).x, 0x1p-11f + 0x1p-24f);
    EXPECT_EQ(cross(b, a).x, -(0x1p-11f + 0x1p-24f));
}

TEST(Vector4d, CrossIsRightHandedAndClearsW) {
    expectVector(cross(Vector4d(1, 0, 0, 5), Vector4d(0, 1, 0, 7)), 0, 0, 1, 0);
    expectVector(cross(Vector4d(0, 1, 0, 0), Vector4d(0, 0, 1, 0)), 1, 0, 0, 0);
    expectVector(cross(Vector4d(0, 0, 1, 0), Vector4d(1, 0, 0, 0)), 0, 1, 0, 0);
    // Parallel vectors give the zero vector.
    expectVector(cross(Vector4d(2, -4, 6, 1), Vector4d(-1, 2, -3, 1)), 0, 0, 0, 0);
    // Anti-commutative in x, y, z.
    const Vector4d a(1.5f, -2, 3, 1), b(-4, 0.25f, 2, 9);
    const Vector4d ab = cross(a, b), ba = cross(b, a);
    EXPECT_EQ(ab.x, -ba.x);
    EXPECT_EQ(ab.y, -ba.y);
    EXPECT_EQ(ab.z, -ba.z);
    expectVector(ab, -2 * 2 - 3 * 0.25f, 3 * -4 - 1.5f * 2, 1.5f * 0.25f - (-2 * -4), 0);
}

Matrix4d sampleMatrix() {
    return Matrix4d(Vector4d(1.5f, -2, 0.125f, 0), Vector4d(3, 4.25f, -1, 2),
                    Vector4d(-0.5f, 7, 9, -3), Vector4d(10, -20, 30, 1));
}

void expectMatrixExact(const Matrix4d& a, const Matrix4d& b) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(a[i][j], b[i][j]) << i << "," << j;
    }
}

TEST(Matrix4d, DefaultIsIdentityAndSetIdentityRestoresIt) {
    const Matrix4d identity;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(identity[i][j], i == j ? 1.0f : 0.0f);
    }
    Matrix4d m = sampleMatrix();
    m.setIdentity();
    expectMatrixExact(m, identity);
}

TEST(Matrix4d, IdentityProductsReturnTheOtherOperandExactly) {
    const Matrix4d identity;
    const Matrix4d m = sampleMatrix();
    expectMatrixExact(identity * m, m);
    expectMatrixExact(m * identity, m);
}

TEST(Matrix4d, ProductAppliesLeftOperandFirst) {
    // Scale by 2, then translate by (1, 2, 3): the point (1, 1, 1) lands on (3, 4, 5).
    const Matrix4d scale(Vector4d(2, 0, 0, 0), Vector4d(0, 2, 0, 0), Vector4d(0, 0, 2, 0),
                         Vector4d(0, 0, 0, 1));
    const Matrix4d move(Vector4d(1, 0, 0, 0), Vector4d(0, 1, 0, 0), Vector4d(0, 0, 1, 0),
                        Vector4d(1, 2, 3, 1));
    const Point3d scaledFirst = transformPoint(Point3d(1, 1, 1), scale * move);
    EXPECT_EQ(scaledFirst.x, 3.0f);
    EXPECT_EQ(scaledFirst.y, 4.0f);
    EXPECT_EQ(scaledFirst.z, 5.0f);
    const Point3d movedFirst = transformPoint(Point3d(1, 1, 1), move * scale);
    EXPECT_EQ(movedFirst.x, 4.0f);
    EXPECT_EQ(movedFirst.y, 6.0f);
    EXPECT_EQ(movedFirst.z, 8.0f);
}

TEST(Matrix4d, ProductWorkedElement) {
    const Matrix4d a = sampleMatrix();
    Matrix4d b = sampleMatrix();
    b[2][1] = 0.5f;
    const Matrix4d c = a * b;
    // Row 1 of a times column 1 of b: 3*-2 + 4.25*4.25 + -1*0.5 + 2*-20.
    EXPECT_FLOAT_EQ(c[1][1], -6.0f + 18.0625f - 0.5f - 40.0f);
}

TEST(Matrix4d, ProductRoundsAfterEachAddition) {
    // 2^24 + 1 + 1: rounding after each addition loses both ones, a wider
    // sum would keep them (2^24 + 2 is representable).
    const Matrix4d a(Vector4d(1, 1, 1, 0), Vector4d(0, 1, 0, 0), Vector4d(0, 0, 1, 0),
                     Vector4d(0, 0, 0, 1));
    const Matrix4d b(Vector4d(16777216.0f, 0, 0, 0), Vector4d(1, 1, 0, 0), Vector4d(1, 0, 1, 0),
                     Vector4d(0, 0, 0, 1));
    EXPECT_EQ((a * b)[0][0], 16777216.0f);
}

TEST(TransformPoint, TranslationRowMovesThePointToTheOrigin) {
    const float a = 12.5f, b = -7.25f, c = 100.0f;
    Matrix4d t;
    t[3] = Vector4d(-a, -b, -c, 1);
    const Point3d p = transformPoint(Point3d(a, b, c), t);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
}

TEST(TransformPoint, UsesColumnsZeroToTwoAndIgnoresColumnThree) {
    const Matrix4d m = sampleMatrix();
    const Point3d p = transformPoint(Point3d(1, 2, 3), m);
    EXPECT_FLOAT_EQ(p.x, 1.5f + 6 - 1.5f + 10);
    EXPECT_FLOAT_EQ(p.y, -2 + 8.5f + 21 - 20);
    EXPECT_FLOAT_EQ(p.z, 0.125f - 2 + 27 + 30);
}

TEST(TransformPoint, RoundsEveryColumnAfterEachAddition) {
    // In each column, 2^24 + 1 rounds to 2^24 (ties to even), and adding the
    // next 1 rounds back to 2^24; a column that kept the first sum in double
    // would give 2^24 + 2, which is representable. The translation row then
    // moves it by a value small enough to show any such slip.
    struct Case {
        Point3d point;
        float rows[4];   // m[0][j], m[1][j], m[2][j], m[3][j] for every column j
        float expected;
    };
    const Case cases[] = {
        {Point3d(1, 1, 1), {16777216.0f, 1, 1, 0}, 16777216.0f},
        {Point3d(1, 1, 1), {16777216.0f, 1, 1, -16777216.0f}, 0.0f},
        {Point3d(-1, 1, -1), {16777216.0f, -1, 1, 4}, -16777212.0f},
        {Point3d(0.5f, 0.25f, 0.25f), {33554432.0f, 4, 4, 0}, 16777216.0f},
    };
    for (const Case& c : cases) {
        Matrix4d m;
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 4; ++i) m[i][j] = j == 3 ? (i == 3 ? 1.0f : 0.0f) : c.rows[i];
        }
        const Point3d p = transformPoint(c.point, m);
        EXPECT_EQ(p.x, c.expected) << c.expected;
        EXPECT_EQ(p.y, c.expected) << c.expected;
        EXPECT_EQ(p.z, c.expected) << c.expected;
    }
}

}  // namespace

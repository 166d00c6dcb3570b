// Vector and matrix arithmetic of the 3D engine: stored values are single
// precision, each expression between two stores is evaluated in double.
#include "engine3d/vector_math.h"

#include "base/crt_math.h"

Vector4d& Vector4d::normalize() {
    const double lengthSquared = static_cast<double>(x) * x + static_cast<double>(y) * y +
                                 static_cast<double>(z) * z + static_cast<double>(w) * w;
    const double inverse = 1.0 / crt::sqrt(lengthSquared);
    x = static_cast<float>(x * inverse);
    y = static_cast<float>(y * inverse);
    z = static_cast<float>(z * inverse);
    w = static_cast<float>(w * inverse);
    return *this;
}

Vector4d operator+(const Vector4d& a, const Vector4d& b) {
    return Vector4d(static_cast<float>(static_cast<double>(a.x) + b.x),
                    static_cast<float>(static_cast<double>(a.y) + b.y),
                    static_cast<float>(static_cast<double>(a.z) + b.z),
                    static_cast<float>(static_cast<double>(a.w) + b.w));
}

Vector4d operator-(const Vector4d& a, const Vector4d& b) {
    return Vector4d(static_cast<float>(static_cast<double>(a.x) - b.x),
                    static_cast<float>(static_cast<double>(a.y) - b.y),
                    static_cast<float>(static_cast<double>(a.z) - b.z),
                    static_cast<float>(static_cast<double>(a.w) - b.w));
}

Vector4d operator*(float s, const Vector4d& v) {
    const double scale = s;
    return Vector4d(static_cast<float>(scale * v.x), static_cast<float>(scale * v.y),
                    static_cast<float>(scale * v.z), static_cast<float>(scale * v.w));
}

Vector4d cross(const Vector4d& a, const Vector4d& b) {
    const double ax = a.x, ay = a.y, az = a.z;
    const double bx = b.x, by = b.y, bz = b.z;
    return Vector4d(static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
                    static_cast<float>(ax * by - ay * bx), 0.0f);
}

void Matrix4d::setIdentity() {
    rows[0] = Vector4d(1.0f, 0.0f, 0.0f, 0.0f);
    rows[1] = Vector4d(0.0f, 1.0f, 0.0f, 0.0f);
    rows[2] = Vector4d(0.0f, 0.0f, 1.0f, 0.0f);
    rows[3] = Vector4d(0.0f, 0.0f, 0.0f, 1.0f);
}

namespace {

// ((a0 b0 + a1 b1) + a2 b2) + a3 b3, each partial sum stored to a float as the
// show stores it: every step is exact in double up to that rounding.
//
// One element per call, never inlined. GCC 12 pairs neighbouring elements
// into vector lanes, and in that form it folds the float-to-double widening
// of a value just rounded from double back into the unrounded double (so the
// first sum of columns 0 and 1 of a transformed point kept 29 bits too many).
// An element computed on its own has no lanes to pair, whatever the compiler.
[[gnu::noinline]] float roundedDot(float a0, float a1, float a2, float a3, float b0, float b1, float b2,
                                   float b3) {
    float sum = static_cast<float>(static_cast<double>(a0) * b0 + static_cast<double>(a1) * b1);
    sum = static_cast<float>(sum + static_cast<double>(a2) * b2);
    sum = static_cast<float>(sum + static_cast<double>(a3) * b3);
    return sum;
}

}  // namespace

Matrix4d operator*(const Matrix4d& a, const Matrix4d& b) {
    Matrix4d c;
    for (int i = 0; i < 4; ++i) {
        const Vector4d& row = a[i];
        for (int j = 0; j < 4; ++j) {
            c[i][j] = roundedDot(row.x, row.y, row.z, row.w, b[0][j], b[1][j], b[2][j], b[3][j]);
        }
    }
    return c;
}

// The point's w is 1: the last term adds m[3][j] exactly as it is.
Point3d transformPoint(const Point3d& p, const Matrix4d& m) {
    float column[3];
    for (int j = 0; j < 3; ++j) column[j] = roundedDot(p.x, p.y, p.z, 1.0f, m[0][j], m[1][j], m[2][j], m[3][j]);
    return Point3d(column[0], column[1], column[2]);
}

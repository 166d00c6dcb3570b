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

Matrix4d operator*(const Matrix4d& a, const Matrix4d& b) {
    Matrix4d c;
    for (int i = 0; i < 4; ++i) {
        const Vector4d& row = a[i];
        for (int j = 0; j < 4; ++j) {
            float sum = static_cast<float>(static_cast<double>(row.x) * b[0][j] +
                                           static_cast<double>(row.y) * b[1][j]);
            sum = static_cast<float>(sum + static_cast<double>(row.z) * b[2][j]);
            sum = static_cast<float>(sum + static_cast<double>(row.w) * b[3][j]);
            c[i][j] = sum;
        }
    }
    return c;
}

Point3d transformPoint(const Point3d& p, const Matrix4d& m) {
    float column[3];
    for (int j = 0; j < 3; ++j) {
        float value = static_cast<float>(static_cast<double>(p.x) * m[0][j] +
                                         static_cast<double>(p.y) * m[1][j]);
        value = static_cast<float>(value + static_cast<double>(p.z) * m[2][j]);
        value = static_cast<float>(value + static_cast<double>(m[3][j]));
        column[j] = value;
    }
    return Point3d(column[0], column[1], column[2]);
}

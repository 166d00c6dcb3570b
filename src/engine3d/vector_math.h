// The 3D engine's value types: Point3d (three floats), Vector4d (four floats)
// and Matrix4d (four Vector4d rows), with the vector and matrix arithmetic the
// camera and the scene transform are built from. Points are row vectors
// multiplied on the left of a matrix, so translations sit in row 3.
#pragma once

class Point3d {
public:
    Point3d() {}  // components left unset, like the point arrays they fill
    Point3d(float x, float y, float z) : x(x), y(y), z(z) {}

    float x;
    float y;
    float z;
};

class Vector4d {
public:
    Vector4d() {}  // components left unset
    Vector4d(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    // Component 0..3 (x, y, z, w); no range check.
    float& operator[](int index) {
        switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: return w;
        }
    }
    const float& operator[](int index) const {
        switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: return w;
        }
    }

    // Scales all four components, w included, by 1 / length over all four.
    // A zero vector gives non-finite components.
    Vector4d& normalize();

    float x;
    float y;
    float z;
    float w;
};

Vector4d operator+(const Vector4d& a, const Vector4d& b);
Vector4d operator-(const Vector4d& a, const Vector4d& b);
Vector4d operator*(float s, const Vector4d& v);

// Right-handed cross product of x, y, z; w of the result is always 0.
Vector4d cross(const Vector4d& a, const Vector4d& b);

class Matrix4d {
public:
    Matrix4d() { setIdentity(); }
    Matrix4d(const Vector4d& r0, const Vector4d& r1, const Vector4d& r2, const Vector4d& r3)
        : rows{r0, r1, r2, r3} {}

    // Row 0..3; no range check.
    Vector4d& operator[](int index) { return rows[index]; }
    const Vector4d& operator[](int index) const { return rows[index]; }

    void setIdentity();

    Vector4d rows[4];
};

// C[i][j] = a[i][0] b[0][j] + ... + a[i][3] b[3][j], rounded to single
// precision after each addition: a acts first, b second.
Matrix4d operator*(const Matrix4d& a, const Matrix4d& b);

// [p.x, p.y, p.z, 1] times m, columns 0..2 only (no division by w); each
// column is ((x m0j + y m1j) + z m2j) + m3j, rounded after every step.
Point3d transformPoint(const Point3d& p, const Matrix4d& m);

// The tunnel caster: one ray per corner of the grid mapper's 8 x 8 blocks,
// intersected with the wall of a cylinder around the z axis, gives the
// texture coordinates and the light of mapGrid.
#include "engine3d/tunnel.h"

#include "base/crt_math.h"
#include "base/numeric.h"

namespace {

// 1/26 and 1/41 as single-precision constants: the last row and column stop
// one step short of the bottom and right corner rays.
constexpr float k26 = 1.0f / 26.0f;
constexpr float k41 = 1.0f / 41.0f;

// One component of a + (b - a) x fraction, stored as a float.
float lerp(float a, float b, double fraction) {
    return static_cast<float>(a + (static_cast<double>(b) - a) * fraction);
}

}  // namespace

int32_t tunnelFixed(float value) {
    return truncToInt32(static_cast<double>(value) * 65535.0);
}

void castTunnelGrid(GridPoint (&grid)[mapGridRows][mapGridColumns], float radius, const Point3d& eye,
                    const Point3d& target, float roll, float focal) {
    // Forward keeps w = 1 through the normalisation, so its x, y, z fall a
    // little short of unit length: the view plane sits slightly nearer than
    // focal.
    Vector4d forward(static_cast<float>(static_cast<double>(target.x) - eye.x),
                     static_cast<float>(static_cast<double>(target.y) - eye.y),
                     static_cast<float>(static_cast<double>(target.z) - eye.z), 1.0f);
    forward.normalize();
    Vector4d up(static_cast<float>(crt::sin(static_cast<double>(roll))),
                static_cast<float>(crt::cos(static_cast<double>(roll))), 0.0f, 0.0f);
    up.normalize();
    Vector4d side = cross(forward, up);
    side.normalize();
    Vector4d down = cross(forward, side);
    down.normalize();

    const Vector4d ahead = focal * forward;
    const Matrix4d corners(((ahead - down) - side), ((ahead - down) + side), ((ahead + down) - side),
                           ((ahead + down) + side));

    const double eyeX = eye.x;
    const double eyeY = eye.y;
    const double eyeZ = eye.z;
    const double wallC = eyeX * eyeX + eyeY * eyeY - static_cast<double>(radius) * radius;

    for (int j = 0; j < mapGridRows; ++j) {
        const double down26 = static_cast<double>(j) * k26;
        float left[3];
        float right[3];
        for (int c = 0; c < 3; ++c) {
            left[c] = lerp(corners[0][c], corners[2][c], down26);
            right[c] = lerp(corners[1][c], corners[3][c], down26);
        }
        GridPoint* point = grid[j];
        for (int i = 0; i < mapGridColumns; ++i) {
            const double across41 = static_cast<double>(i) * k41;
            const float rayX = lerp(left[0], right[0], across41);
            const float rayY = lerp(left[1], right[1], across41);
            const float rayZ = lerp(left[2], right[2], across41);

            // eye + t ray meets x^2 + y^2 = R^2; the larger root is the wall
            // in front of the eye.
            const double a = static_cast<double>(rayX) * rayX + static_cast<double>(rayY) * rayY;
            const double b = 2.0 * (eyeX * rayX + eyeY * rayY);
            const double root = crt::sqrt(b * b - 4.0 * a * wallC);
            const float t1 = static_cast<float>((root - b) / (2.0 * a));
            const float t2 = static_cast<float>((-b - root) / (2.0 * a));
            const double t = t1 >= t2 ? t1 : t2;

            const float hitX = static_cast<float>(eyeX + t * rayX);
            const float hitY = static_cast<float>(eyeY + t * rayY);
            const float hitZ = static_cast<float>(eyeZ + t * rayZ);
            const double angle = crt::atan2(static_cast<double>(hitY), static_cast<double>(hitX));
            const double toX = hitX - eyeX;
            const double toY = hitY - eyeY;
            const double toZ = hitZ - eyeZ;
            const double dimming = 0.45 * crt::sqrt(toX * toX + toY * toY + toZ * toZ);

            const float uValue = static_cast<float>(hitZ * 0.15);
            // One turn of the wall spans 256 texture rows; the reciprocal is
            // that of 3.14159265, not of pi at full precision.
            const float vValue = static_cast<float>(angle * 128.0 * (1.0 / 3.14159265));
            // Past the dark end the light stays at 1, not 0.
            const float lightValue = dimming < 255.0 ? static_cast<float>(255.0 - dimming) : 1.0f;

            point[i].u = tunnelFixed(uValue);
            point[i].v = tunnelFixed(vValue);
            point[i].light = tunnelFixed(lightValue);
        }
    }
}

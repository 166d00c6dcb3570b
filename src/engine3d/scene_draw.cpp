// Scene transform (view matrix, B-spline resampling, camera space) and the
// perspective sprite drawer with its 16.16 walk and saturating add (SSE2
// four pixels at a time, AVX2 eight, chosen at run time).
#include "engine3d/scene_draw.h"

#include <algorithm>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "base/crt_math.h"
#include "base/numeric.h"
#include "display/frame.h"
#include "image/image.h"

namespace {

// Weight of the curve sampling: 0.166, not 1/6, so the four weights sum to
// 0.996 and the curve leans slightly toward the object's origin.
constexpr double splineWeight = 0.166;

// How many leading entries of the point arrays the resampling writes: the
// points of (keyCount - 3) windows of pointCount / (keyCount - 3) each.
int32_t sampledPointCount(const Object3d* object) {
    // Fewer than four keys give no window, and a non-positive pointCount gives nothing to fill.
    // For 131 keys and pointCount 1000 there are 128 windows of 1000 / 128 = 7 points each, so 896
    // entries are written.
    if (object->keyCount < 4 || object->pointCount <= 0) return 0;
    const int32_t windows = object->keyCount - 3;
    return windows * (object->pointCount / windows);
}

// Adds in double and rounds each sum to float once, as the vector operators do.
Point3d addPosition(const Point3d& p, const Point3d& offset) {
    return Point3d(static_cast<float>(static_cast<double>(p.x) + offset.x),
                   static_cast<float>(static_cast<double>(p.y) + offset.y),
                   static_cast<float>(static_cast<double>(p.z) + offset.z));
}

// Slides a window of four consecutive keys along the list, one key per pass. Each window writes
// per points, with n running on across windows, so the entries counted by sampledPointCount are
// filled in order.
void resample(Object3d* object, const Matrix4d& view) {
    const Key* k0 = object->firstKey;
    const Key* k1 = k0 != nullptr ? k0->next : nullptr;
    const Key* k2 = k1 != nullptr ? k1->next : nullptr;
    const Key* k3 = k2 != nullptr ? k2->next : nullptr;
    // With fewer than four keys nothing is written, and the arrays keep the zeroes transform gave
    // them.
    if (k3 == nullptr) return;
    // This is integer division: pointCount 1000 over 128 windows gives 7 points a window and a
    // step of 1/7.
    const int32_t per = object->pointCount / (object->keyCount - 3);
    const double step = 1.0 / per;
    int32_t n = 0;
    while (k3 != nullptr) {
        // t restarts at 0 in every window and stops one step short of 1, so a window's end is not
        // sampled twice as the next window's start.
        float t = 0.0f;
        for (int32_t j = 0; j < per; ++j) {
            const double td = t;
            const double t2 = td * td;
            const double t3 = t2 * td;
            const double u = 1.0 - td;
            // The weights are rounded to float before use. At t = 0 they are 0.166, 0.664, 0.166
            // and 0, which sum to 0.996, so the point is 0.166 k0 + 0.664 k1 + 0.166 k2.
            const double w0 = static_cast<float>(splineWeight * (u * u * u));
            const double w1 = static_cast<float>(splineWeight * (3.0 * t3 - 6.0 * t2 + 4.0));
            const double w2 = static_cast<float>(splineWeight * (-3.0 * t3 + 3.0 * t2 + 3.0 * td + 1.0));
            const double w3 = static_cast<float>(splineWeight * t3);
            const Point3d p(
                static_cast<float>(w0 * k0->position.x + w1 * k1->position.x + w2 * k2->position.x +
                                   w3 * k3->position.x),
                static_cast<float>(w0 * k0->position.y + w1 * k1->position.y + w2 * k2->position.y +
                                   w3 * k3->position.y),
                static_cast<float>(w0 * k0->position.z + w1 * k1->position.z + w2 * k2->position.z +
                                   w3 * k3->position.z));
            object->localPoints[n] = p;
            // localPoints keeps the curve without the object's position, so a later clean
            // transform can add a moved position and a new view without resampling.
            object->viewPoints[n] = transformPoint(addPosition(p, object->position), view);
            ++n;
            // t accumulates as a float, rounded after each addition, rather than being computed as
            // j times step.
            t = static_cast<float>(t + step);
        }
        // Shifting by one key, not four, makes neighbouring windows share three keys.
        k0 = k1;
        k1 = k2;
        k2 = k3;
        k3 = k3->next;
    }
}

}  // namespace

namespace {

// Handles columns c..count-1 one at a time. The vector forms call it for their leftover tail; the
// plain form calls it with c = 0.
void plainSpriteRow(uint32_t* destination, const uint32_t* texelRow, const int32_t* columns, int32_t count,
                    int32_t c) {
    for (; c < count; ++c) {
        const uint32_t texel = texelRow[columns[c]];
        // A zero texel leaves the pixel, byte 3 included, as it was. Any other texel goes through
        // addSaturated, which clears byte 3.
        if (texel != 0) destination[c] = addSaturated(destination[c], texel);
    }
}

#if defined(__SSE2__)

// Four pixels at a time: saturating byte adds, the fourth byte cleared, and
// the destination kept where the texel is transparent.
void sse2SpriteRow(uint32_t* destination, const uint32_t* texelRow, const int32_t* columns, int32_t count) {
    int32_t c = 0;
    // Masks the sum to the three colour bytes, matching addSaturated's cleared byte 3.
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    for (; c + 4 <= count; c += 4) {
        // _mm_set_epi32 takes its lanes highest first, so the texel of column c lands in lane 0,
        // beside destination[c].
        const __m128i texel =
            _mm_set_epi32(static_cast<int>(texelRow[columns[c + 3]]), static_cast<int>(texelRow[columns[c + 2]]),
                          static_cast<int>(texelRow[columns[c + 1]]), static_cast<int>(texelRow[columns[c]]));
        __m128i* out = reinterpret_cast<__m128i*>(destination + c);
        const __m128i old = _mm_loadu_si128(out);
        // _mm_adds_epu8 saturates each byte at 255, so 0xC8 + 0x64 gives 0xFF instead of wrapping.
        const __m128i sum = _mm_and_si128(_mm_adds_epu8(old, texel), colourBytes);
        // Lanes whose whole 32 bits are zero become all ones, which keeps the old pixel in the
        // select below.
        const __m128i transparent = _mm_cmpeq_epi32(texel, zero);
        _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(transparent, old), _mm_andnot_si128(transparent, sum)));
    }
    // Finishes the count % 4 remaining pixels.
    plainSpriteRow(destination, texelRow, columns, count, c);
}

#if defined(__x86_64__) || defined(__i386__)
#define SPRITE_ROW_AVX2 1

// Eight pixels at a time, their texels gathered by the column indices; the
// rest as SSE2 does.
__attribute__((target("avx2"))) void avx2SpriteRow(uint32_t* destination, const uint32_t* texelRow,
                                                   const int32_t* columns, int32_t count) {
    int32_t c = 0;
    const __m256i colourBytes = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i zero = _mm256_setzero_si256();
    for (; c + 8 <= count; c += 8) {
        // The gather's scale of 4 turns each column index into a byte offset into the uint32_t
        // row.
        const __m256i indices = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + c));
        const __m256i texel = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texelRow), indices, 4);
        __m256i* out = reinterpret_cast<__m256i*>(destination + c);
        const __m256i old = _mm256_loadu_si256(out);
        const __m256i sum = _mm256_and_si256(_mm256_adds_epu8(old, texel), colourBytes);
        const __m256i transparent = _mm256_cmpeq_epi32(texel, zero);
        // blendv takes old in transparent lanes, whose mask bytes are set, and the saturated sum
        // elsewhere.
        _mm256_storeu_si256(out, _mm256_blendv_epi8(sum, old, transparent));
    }
    // The rest here too, in this function's own (VEX) encoding: a switch to
    // the SSE2 form's encoding with the upper halves in use costs more than
    // the whole row.
    if (c + 4 <= count) {
        const __m128i indices = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + c));
        const __m128i texel = _mm_i32gather_epi32(reinterpret_cast<const int*>(texelRow), indices, 4);
        __m128i* out = reinterpret_cast<__m128i*>(destination + c);
        const __m128i old = _mm_loadu_si128(out);
        const __m128i sum = _mm_and_si128(_mm_adds_epu8(old, texel), _mm256_castsi256_si128(colourBytes));
        const __m128i transparent = _mm_cmpeq_epi32(texel, _mm_setzero_si128());
        _mm_storeu_si128(out, _mm_blendv_epi8(sum, old, transparent));
        c += 4;
    }
    // At most three pixels remain here.
    for (; c < count; ++c) {
        const uint32_t texel = texelRow[columns[c]];
        if (texel != 0) destination[c] = addSaturated(destination[c], texel);
    }
}

#endif
#endif

}  // namespace

SpriteRowAdder plainSpriteRowAdder() {
    // The lambda captures nothing, so it converts to the plain function pointer SpriteRowAdder.
    return [](uint32_t* destination, const uint32_t* texelRow, const int32_t* columns, int32_t count) {
        plainSpriteRow(destination, texelRow, columns, count, 0);
    };
}

SpriteRowAdder sse2SpriteRowAdder() {
#if defined(__SSE2__)
    return sse2SpriteRow;
#else
    return plainSpriteRowAdder();
#endif
}

SpriteRowAdder avx2SpriteRowAdder() {
#if SPRITE_ROW_AVX2
    // Checks the processor at run time, so the AVX2 form is returned only where it can execute.
    if (__builtin_cpu_supports("avx2")) return avx2SpriteRow;
#endif
    return nullptr;
}

void addSpriteRow(uint32_t* destination, const uint32_t* texelRow, const int32_t* columns, int32_t count) {
    // The choice is made once, on the first call; later calls go straight to the stored form.
    static const SpriteRowAdder best = avx2SpriteRowAdder() != nullptr ? avx2SpriteRowAdder() : sse2SpriteRowAdder();
    best(destination, texelRow, columns, count);
}

void buildViewMatrix(Scene* scene) {
    const Camera* camera = scene->firstCamera;
    // d keeps w = 1, so normalize divides by the length over four components, and d's x, y, z fall
    // slightly short of unit length.
    Vector4d d(static_cast<float>(static_cast<double>(camera->target.x) - camera->eye.x),
               static_cast<float>(static_cast<double>(camera->target.y) - camera->eye.y),
               static_cast<float>(static_cast<double>(camera->target.z) - camera->eye.z), 1.0f);
    const double roll = camera->roll;
    const Vector4d up(static_cast<float>(crt::sin(roll)), static_cast<float>(crt::cos(roll)), 0.0f, 0.0f);
    // r and v are taken from d before normalization. cross ignores w, and only their directions
    // matter because they are normalized next.
    Vector4d r = cross(d, up);
    Vector4d v = cross(d, r);
    d.normalize();
    r.normalize();
    v.normalize();
    Matrix4d translation;
    // Row 3 holds the translation: a row vector [x y z 1] times this matrix subtracts the eye.
    translation[3] = Vector4d(-camera->eye.x, -camera->eye.y, -camera->eye.z, 1.0f);
    // r, v and d are the columns, so a translated point's camera-space coordinates are its dot
    // products with them. Camera-space z is the depth the sprite drawer divides by. translation
    // acts first in the product.
    const Matrix4d axes(Vector4d(r.x, v.x, d.x, 0.0f), Vector4d(r.y, v.y, d.y, 0.0f),
                        Vector4d(r.z, v.z, d.z, 0.0f), Vector4d(0.0f, 0.0f, 0.0f, 1.0f));
    *scene->view = translation * axes;
}

void transform(Object3d* object) {
    // The arrays are zeroed so that entries the resampling never reaches sit
    // at depth 0, which the sprite drawer skips.
    const int32_t count = std::max(object->pointCount, 0);
    if (object->viewPoints == nullptr) {
        // The arrays are sized from pointCount on the first call only. Later calls reuse them
        // whatever pointCount is then.
        object->viewPoints = new Point3d[count];
        std::fill_n(object->viewPoints, count, Point3d(0.0f, 0.0f, 0.0f));
    }
    if (object->localPoints == nullptr) {
        object->localPoints = new Point3d[count];
        std::fill_n(object->localPoints, count, Point3d(0.0f, 0.0f, 0.0f));
    }
    // The object must belong to a scene whose view is built, as transform(Scene*) does first.
    const Matrix4d& view = *object->scene->view;
    if (object->dirty != 0) {
        // Rewrites the sampled entries of both arrays from the keys.
        resample(object, view);
    } else {
        // Only the sampled entries are carried over, so the tail stays at
        // depth 0 instead of becoming sprites at the object's position.
        const int32_t sampled = sampledPointCount(object);
        // Reapplies the current view and position to the stored curve. This is enough when only
        // the camera or the position has changed.
        for (int32_t i = 0; i < sampled; ++i) {
            object->viewPoints[i] = transformPoint(addPosition(object->localPoints[i], object->position), view);
        }
    }
    // dirty is cleared unconditionally, so changed keys are resampled only if dirty is set again.
    object->dirty = 0;
}

void transform(Scene* scene) {
    // The view is rebuilt before any object is transformed, because each object reads it.
    buildViewMatrix(scene);
    for (Object3d* object = scene->firstObject; object != nullptr; object = object->next) {
        transform(object);
    }
}

void draw(Object3d* object, int32_t mode) {
    uint32_t* pixels = object->scene->frame;
    const Image* image = object->image;
    // Walks all pointCount entries, the unsampled zero tail included. Those entries return at once
    // in drawPointSprite.
    for (int32_t i = 0; i < object->pointCount; ++i) {
        const Point3d& p = object->viewPoints[i];
        const float x = p.x, y = p.y, z = p.z;
        switch (mode) {
        case 0:
            drawPointSprite(pixels, image, x, y, z, 160, 100);
            break;
        case 1:
            // Offsets of -50 and +50 in y and +80 and -80 in x are in camera-space units before
            // the perspective scale, so the cross shrinks with depth.
            drawPointSprite(pixels, image, x, static_cast<float>(y - 50.0), z, 160, 100);
            drawPointSprite(pixels, image, static_cast<float>(x + 80.0), y, z, 160, 100);
            drawPointSprite(pixels, image, x, y, z, 160, 100);
            drawPointSprite(pixels, image, static_cast<float>(x - 80.0), y, z, 160, 100);
            drawPointSprite(pixels, image, x, static_cast<float>(y + 50.0), z, 160, 100);
            break;
        case 2:
            drawPointSprite(pixels, image, x, y, z, 160, 100);
            // The second copy scales x and y by 1.5 at the same depth, so it lands 1.5 times as
            // far from the centre.
            drawPointSprite(pixels, image, static_cast<float>(1.5 * x), static_cast<float>(1.5 * y), z, 160, 100);
            break;
        default:
            break;
        }
    }
}

void draw(Scene* scene, int32_t mode) {
    for (Object3d* object = scene->firstObject; object != nullptr; object = object->next) {
        draw(object, mode);
    }
}

void drawPointSprite(uint32_t* pixels, const Image* image, float x, float y, float z,
                     int32_t centreX, int32_t centreY) {
    if (z == 0.0f) return;
    // z = 512 gives a scale of 0.5. A negative z gives a negative scale, which the next line
    // rejects.
    const double scale = 256.0 / z;
    if (scale < 0.0001) return;  // behind the eye or too far away
    // The scale is rounded to float before the sprite is sized and placed.
    const double scaleSingle = static_cast<float>(scale);
    const int32_t width = image->width;
    // For example, a 32 x 32 image at scale 0.5 gives a 16 x 16 sprite.
    const int32_t spriteWidth = truncToInt32(width * scaleSingle);
    const int32_t spriteHeight = truncToInt32(image->height * scaleSingle);
    // left and top are in 16.16 fixed point. For x = 20 at scale 0.5, left is (10 - 8 + 160) x
    // 65536, which is pixel 162.
    const int32_t left = truncToInt32((x * scaleSingle - spriteWidth * 0.5 + centreX) * 65536.0);
    const int32_t top = truncToInt32((y * scaleSingle - spriteHeight * 0.5 + centreY) * 65536.0);
    // The texel step per screen pixel, in 16.16. At scale 0.5 it is 131072, two texels a pixel.
    const int32_t step = truncToInt32(65536.0 / scale);
    // Sprites are drawn whole or not at all.
    if (!(top > 0 && (top >> 16) + spriteHeight < screenHeight && left > 0 &&
          (left >> 16) + spriteWidth < screenWidth && spriteHeight > 0 && spriteWidth <= 320)) {
        return;
    }
    // Every row samples the same columns: look them up once.
    int32_t columns[320];
    // columns[c] is floor(c x step / 65536). The 320 bound checked above keeps these writes inside
    // the array.
    int32_t columnWalk = 0;
    for (int32_t c = 0; c < spriteWidth; ++c) {
        columns[c] = columnWalk >> 16;
        columnWalk += step;
    }
    const uint32_t* texels = reinterpret_cast<const uint32_t*>(image->pixels);
    // The frame is addressed with a fixed stride of 320 pixels a row.
    uint32_t* row = pixels + (top >> 16) * 320 + (left >> 16);
    int32_t rowWalk = 0;
    for (int32_t r = 0; r < spriteHeight; ++r) {
        // rowWalk >> 16 picks the texel row, which advances by the same step as the columns.
        addSpriteRow(row, texels + (rowWalk >> 16) * width, columns, spriteWidth);
        rowWalk += step;
        row += 320;
    }
}

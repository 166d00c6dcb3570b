// Scene transform and drawing: the view matrix of the scene built at start,
// curve resampling, draw modes, and the perspective sprite's footprints,
// culling at the edges and saturating add.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "base/random.h"
#include "display/frame.h"
#include "engine3d/scene.h"
#include "engine3d/scene_draw.h"
#include "support/image_fixture.h"

namespace {

// Every test frame is 320 x 200 pixels stored row by row, so index i is column i % 320 and row i /
// 320, and a sprite centred on (160, 100) sits in the middle.
constexpr int pixelCount = 320 * 200;

// A picture whose every texel is distinct and nonzero: red = row, green =
// column, blue = 1.
std::unique_ptr<Image> makeCoordinateImage(int32_t width, int32_t height) {
    std::vector<uint32_t> pixels;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            // Row goes into bits 16..23 and column into bits 8..15, so with the 32 x 32 pictures
            // used here each texel is unique; the low byte 1 keeps every texel nonzero, so none is
            // skipped as transparent.
            pixels.push_back(static_cast<uint32_t>(row) << 16 | static_cast<uint32_t>(column) << 8 | 1u);
        }
    }
    return makeTrueColourImage(width, height, pixels);
}

// The bounding box of the pixels that differ from the background.
struct Box {
    // The starting bounds are inverted so the first changed pixel sets all four; with count 0 the
    // box stays empty (left > right).
    int left = 320, top = 200, right = -1, bottom = -1, count = 0;
};
Box changedBox(const std::vector<uint32_t>& pixels, uint32_t background = 0) {
    Box box;
    for (int i = 0; i < pixelCount; ++i) {
        // Whole 32-bit values are compared, so a change in any byte, the fourth included, counts
        // as changed.
        if (pixels[i] == background) continue;
        const int x = i % 320, y = i / 320;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        ++box.count;
    }
    return box;
}

TEST(DrawPointSprite, AtDepth256TheImageIsDrawnAtItsOwnSize) {
    const auto image = makeCoordinateImage(32, 32);
    ASSERT_NE(image, nullptr);
    std::vector<uint32_t> pixels(pixelCount, 0);
    // Depth 256 gives scale 256 / 256 = 1: the 32 x 32 picture is centred on (160, 100), spanning
    // columns 160 - 16 = 144 to 175 and rows 84 to 115.
    drawPointSprite(pixels.data(), image.get(), 0.0f, 0.0f, 256.0f, 160, 100);
    const Box box = changedBox(pixels);
    EXPECT_EQ(box.left, 144);
    EXPECT_EQ(box.right, 175);
    EXPECT_EQ(box.top, 84);
    EXPECT_EQ(box.bottom, 115);
    EXPECT_EQ(box.count, 32 * 32);
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 32; ++column) {
            // Screen pixel (144 + column, 84 + row) must hold texel (column, row): no flip, no
            // offset and no blending between texels.
            EXPECT_EQ(pixels[(84 + row) * 320 + 144 + column],
                      static_cast<uint32_t>(row << 16 | column << 8 | 1));
        }
    }
}

TEST(DrawPointSprite, AtDepth512EverySecondTexelOfEverySecondRow) {
    const auto image = makeCoordinateImage(32, 32);
    std::vector<uint32_t> pixels(pixelCount, 0);
    // Depth 512 halves the size: 16 x 16 pixels starting at 160 - 8 = 152 and 100 - 8 = 92, each
    // taking the texel at twice its row and column.
    drawPointSprite(pixels.data(), image.get(), 0.0f, 0.0f, 512.0f, 160, 100);
    const Box box = changedBox(pixels);
    EXPECT_EQ(box.left, 152);
    EXPECT_EQ(box.right, 167);
    EXPECT_EQ(box.top, 92);
    EXPECT_EQ(box.bottom, 107);
    EXPECT_EQ(box.count, 16 * 16);
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            EXPECT_EQ(pixels[(92 + row) * 320 + 152 + column],
                      static_cast<uint32_t>((2 * row) << 16 | (2 * column) << 8 | 1));
        }
    }
}

TEST(DrawPointSprite, PositionFollowsPerspectiveAndCentre) {
    const auto image = makeSolidImage(4, 4, 0x00102030);
    struct Case {
        float x, y, z;
        int centreX, centreY;
        int left, top, size;
    };
    // The screen position is centre + coordinate x 256 / z, minus half the scaled size. Second
    // case: 160 + 20 - 2 = 178 and 100 - 10 - 2 = 88. Third: at z 512 the offsets halve to (20,
    // 10) and the size to 2, so 180 - 1 = 179 and 110 - 1 = 109. Fourth: at z 128 the size doubles
    // to 8 around the other centre, so 100 - 4 = 96 and 50 - 4 = 46.
    const Case cases[] = {
        {0, 0, 256, 160, 100, 158, 98, 4},
        {20, -10, 256, 160, 100, 178, 88, 4},
        {40, 20, 512, 160, 100, 179, 109, 2},  // offsets shrink with distance
        {0, 0, 128, 100, 50, 96, 46, 8},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels(pixelCount, 0);
        drawPointSprite(pixels.data(), image.get(), c.x, c.y, c.z, c.centreX, c.centreY);
        const Box box = changedBox(pixels);
        EXPECT_EQ(box.left, c.left) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(box.top, c.top) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(box.count, c.size * c.size) << c.x << "," << c.y << "," << c.z;
    }
}

TEST(DrawPointSprite, NothingAtZeroNegativeOrVeryFarDepth) {
    const auto image = makeSolidImage(8, 8, 0x00FFFFFF);
    for (float z : {0.0f, -0.0f, -1.0f, -256.0f, 3000000.0f}) {
        // A nonzero background makes any write visible; zero and negative depths draw nothing, and
        // at 3000000 the 8-texel picture scales to far below one pixel.
        std::vector<uint32_t> pixels(pixelCount, 0x01020304);
        drawPointSprite(pixels.data(), image.get(), 0.0f, 0.0f, z, 160, 100);
        EXPECT_EQ(changedBox(pixels, 0x01020304).count, 0) << z;
    }
}

TEST(DrawPointSprite, SpritesTouchingAnEdgeAreCulledWhole) {
    // A 2 x 2 picture at depth 256: column = x + 159, row = y + 99.
    const auto image = makeSolidImage(2, 2, 0x00404040);
    struct Case {
        float x, y;
        bool drawn;
        int left, top;
    };
    // A sprite is either drawn whole or not at all; the cases near each edge pin down exactly
    // where that switch happens.
    const Case cases[] = {
        {-159.0f, 0.0f, false, 0, 0},     // left = 0
        {-160.0f, 0.0f, false, 0, 0},     // left negative
        {-158.5f, 0.0f, true, 0, 99},     // left = 32768: drawn from column 0
        {-158.0f, 0.0f, true, 1, 99},
        {159.0f, 0.0f, false, 0, 0},      // last column would be 319
        {158.0f, 0.0f, true, 317, 99},    // last column 318
        {0.0f, -99.0f, false, 0, 0},      // top = 0
        {0.0f, -98.5f, true, 159, 0},
        {0.0f, 99.0f, false, 0, 0},       // last row would be 199
        {0.0f, 98.0f, true, 159, 197},
        {1000.0f, 1000.0f, false, 0, 0},  // far outside
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels(pixelCount, 0);
        drawPointSprite(pixels.data(), image.get(), c.x, c.y, 256.0f, 160, 100);
        const Box box = changedBox(pixels);
        if (!c.drawn) {
            EXPECT_EQ(box.count, 0) << c.x << "," << c.y;
            continue;
        }
        // Four pixels means a drawn sprite is never partly clipped.
        EXPECT_EQ(box.count, 4) << c.x << "," << c.y;
        EXPECT_EQ(box.left, c.left) << c.x << "," << c.y;
        EXPECT_EQ(box.top, c.top) << c.x << "," << c.y;
    }
}

TEST(DrawPointSprite, AddsWithSaturationAndSkipsZeroTexels) {
    // Left half of the picture is transparent (0), right half (100, 100, 100)
    // with a nonzero fourth byte.
    std::vector<uint32_t> texels;
    for (int row = 0; row < 4; ++row) {
        // Screen columns 158 and 159 get the zero texels, and columns 160 and 161 get the (100,
        // 100, 100) ones.
        for (int column = 0; column < 4; ++column) texels.push_back(column < 2 ? 0u : 0xAB646464u);
    }
    const auto image = makeTrueColourImage(4, 4, texels);
    std::vector<uint32_t> pixels(pixelCount, 0x7F10C864u);  // (100, 200, 16), fourth byte 0x7F
    drawPointSprite(pixels.data(), image.get(), 0.0f, 0.0f, 256.0f, 160, 100);
    // The sprite covers columns 158..161, rows 98..101.
    for (int row = 98; row <= 101; ++row) {
        EXPECT_EQ(pixels[row * 320 + 158], 0x7F10C864u);  // transparent: fourth byte kept
        EXPECT_EQ(pixels[row * 320 + 159], 0x7F10C864u);
        EXPECT_EQ(pixels[row * 320 + 160], 0x0074FFC8u);  // 100+100, 200+100 -> 255, 16+100
        EXPECT_EQ(pixels[row * 320 + 161], 0x0074FFC8u);
    }
    // The rows just above and below the footprint keep the background, so the sprite spans exactly
    // four rows.
    EXPECT_EQ(pixels[97 * 320 + 160], 0x7F10C864u);
    EXPECT_EQ(pixels[102 * 320 + 160], 0x7F10C864u);
}

TEST(AddSaturated, MatchesPerChannelMinimumOverRandomInputs) {
    // A fixed seed makes any failing pair reproducible.
    std::mt19937 generator(12345);
    // The reference adds the three low bytes separately and clamps each at 255; the fourth byte of
    // the result is always 0, whatever the inputs hold there.
    auto reference = [](uint32_t a, uint32_t b) {
        uint32_t result = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t sum = ((a >> shift) & 255) + ((b >> shift) & 255);
            result |= (sum > 255 ? 255 : sum) << shift;
        }
        return result;
    };
    for (int i = 0; i < 2000000; ++i) {
        const uint32_t a = generator(), b = generator();
        ASSERT_EQ(addSaturated(a, b), reference(a, b)) << std::hex << a << " " << b;
    }
    // Among these pairs, 0x80 + 0x80 = 0x100 must clamp to 0xFF while 0x7F + 0x7F = 0xFE must not,
    // and inputs with a full fourth byte check that it never carries into or shows in the result.
    const uint32_t edges[] = {0, 0xFFFFFFFF, 0x00FFFFFF, 0xFF000000, 0x00808080, 0x007F7F7F, 0x00010101};
    for (uint32_t a : edges) {
        for (uint32_t b : edges) EXPECT_EQ(addSaturated(a, b), reference(a, b)) << std::hex << a << " " << b;
    }
}

TEST(AddSpriteRow, EveryFormMatchesThePlainPixelLoopOverRandomRows) {
    // A SpriteRowAdder takes a destination row, a texel table, one column index per pixel and a
    // pixel count; for each pixel it adds texels[columns[c]] with per-channel saturation unless
    // that texel is 0, which the loop below restates plainly.
    std::vector<std::pair<const char*, SpriteRowAdder>> forms{
        {"addSpriteRow", addSpriteRow}, {"plain", plainSpriteRowAdder()}, {"sse2", sse2SpriteRowAdder()}};
    // The AVX2 form is tested only when a non-null function comes back.
    if (SpriteRowAdder avx2 = avx2SpriteRowAdder()) forms.emplace_back("avx2", avx2);
    std::mt19937 generator(777);
    for (int trial = 0; trial < 20000; ++trial) {
        // count runs 0..39, covering the empty row and every remainder modulo 4 and 8.
        const int32_t count = static_cast<int32_t>(generator() % 40);
        std::vector<uint32_t> texels(64);
        // About one texel in three is zero, so the skip is exercised; columns may repeat and point
        // anywhere in the 64 texels.
        for (uint32_t& texel : texels) texel = generator() % 3 == 0 ? 0u : static_cast<uint32_t>(generator());
        std::vector<int32_t> columns(count);
        for (int32_t& column : columns) column = static_cast<int32_t>(generator() % 64);
        // One guard pixel sits on each side of the row, which starts at index 1; both guards must
        // come back unchanged.
        std::vector<uint32_t> start(count + 2);
        for (uint32_t& pixel : start) pixel = static_cast<uint32_t>(generator());
        std::vector<uint32_t> expected = start;
        for (int32_t c = 0; c < count; ++c) {
            const uint32_t texel = texels[columns[c]];
            if (texel == 0) continue;
            uint32_t result = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t sum = ((expected[c + 1] >> shift) & 255) + ((texel >> shift) & 255);
                // This is the same rule as the reference above: clamp each low byte and leave the
                // fourth byte 0.
                result |= std::min(sum, 255u) << shift;
            }
            expected[c + 1] = result;
        }
        for (const auto& [name, form] : forms) {
            std::vector<uint32_t> destination = start;
            // Each form starts from its own copy of the same row, so the forms are compared
            // independently.
            form(destination.data() + 1, texels.data(), columns.data(), count);
            ASSERT_EQ(destination, expected) << name << ", trial " << trial;  // neighbours untouched too
        }
    }
}

// The scene built at start, with a small picture for its sprite.
class StartScene : public ::testing::Test {
protected:
    void SetUp() override {
        sprite = makeSolidImage(4, 4, 0x00010101);
        // Resetting the shared generator's state to 1 makes buildScene produce the same keys in
        // every test.
        randomState = 1;
        pixels.assign(pixelCount, 0);
        // The scene draws into this fixture's frame.
        scene = new Scene(pixels.data());
        buildScene(scene, sprite.get(), nextRandom);
    }
    void TearDown() override { delete scene; }
    std::unique_ptr<Image> sprite;
    std::vector<uint32_t> pixels;
    Scene* scene = nullptr;
};

TEST_F(StartScene, ViewMatrixPutsTheOriginOnTheAxisAtDepth173) {
    // The built scene's camera sits at (100, 100, 100) looking at the origin (see the scene record
    // tests), so the world origin lands on the view axis.
    buildViewMatrix(scene);
    const Matrix4d& view = *scene->view;
    const Point3d origin = transformPoint(Point3d(0, 0, 0), view);
    EXPECT_NEAR(origin.x, 0.0f, 1e-4);
    EXPECT_NEAR(origin.y, 0.0f, 1e-4);
    // 30000 / sqrt(30001) is about 173.2.
    EXPECT_NEAR(origin.z, 30000.0 / std::sqrt(30001.0), 1e-3);
    // R along (1, 0, -1), V along (1, -2, 1), D along (-1, -1, -1).
    EXPECT_FLOAT_EQ(view[0][0], static_cast<float>(1 / std::sqrt(2.0)));
    EXPECT_FLOAT_EQ(view[1][0], 0.0f);
    EXPECT_FLOAT_EQ(view[2][0], static_cast<float>(-1 / std::sqrt(2.0)));
    EXPECT_FLOAT_EQ(view[0][1], static_cast<float>(1 / std::sqrt(6.0)));
    EXPECT_FLOAT_EQ(view[1][1], static_cast<float>(-2 / std::sqrt(6.0)));
    EXPECT_FLOAT_EQ(view[2][2], static_cast<float>(-100 / std::sqrt(30001.0)));
    EXPECT_FLOAT_EQ(view[0][3], 0.0f);
    EXPECT_FLOAT_EQ(view[3][3], 1.0f);
    // Points up the world y axis go up the screen (camera y grows downward).
    EXPECT_LT(transformPoint(Point3d(0, 10, 0), view).y, 0.0f);

    // The origin's sprite is centred on (160, 100).
    drawPointSprite(pixels.data(), sprite.get(), origin.x, origin.y, origin.z, 160, 100);
    const Box box = changedBox(pixels);
    EXPECT_EQ(box.count, 25);  // 4 x 256 / 173.2 = 5.9 -> 5
    // The footprint is 5 x 5, spanning columns 157..161 and rows 97..101.
    EXPECT_EQ(box.left, 157);
    EXPECT_EQ(box.right, 161);
    EXPECT_EQ(box.top, 97);
    EXPECT_EQ(box.bottom, 101);
}

TEST_F(StartScene, ResamplingFillsTheFirst1920PointsAndLeavesTheRestAtDepthZero) {
    // Each window of three consecutive keys yields 15 points, with point 15 starting the second;
    // only the first 1920 of the 2031 slots are filled, and the rest stay zero.
    transform(scene);
    const Object3d* object = scene->firstObject;
    ASSERT_NE(object->localPoints, nullptr);
    ASSERT_NE(object->viewPoints, nullptr);
    // The first transform resamples and then clears the dirty flag.
    EXPECT_EQ(object->dirty, 0);
    const Key* k0 = object->firstKey;
    const Key* k1 = k0->next;
    const Key* k2 = k1->next;
    // t = 0: 0.166 (k0 + 4 k1 + k2), the weights rounded to single precision.
    const double w0 = static_cast<float>(0.166), w1 = static_cast<float>(0.664);
    EXPECT_EQ(object->localPoints[0].x,
              static_cast<float>(w0 * k0->position.x + w1 * k1->position.x + w0 * k2->position.x));
    EXPECT_EQ(object->localPoints[0].z,
              static_cast<float>(w0 * k0->position.z + w1 * k1->position.z + w0 * k2->position.z));
    // Point 15 starts the second window: 0.166 (k1 + 4 k2 + k3).
    const Key* k3 = k2->next;
    EXPECT_EQ(object->localPoints[15].y,
              static_cast<float>(w0 * k1->position.y + w1 * k2->position.y + w0 * k3->position.y));
    for (int i = 0; i < 1920; ++i) {
        const Point3d expected = transformPoint(object->localPoints[i], *scene->view);
        // Exact equality requires the view points to come out bit for bit as transformPoint gives
        // them, and every filled point lies in front of the camera.
        ASSERT_EQ(object->viewPoints[i].z, expected.z) << i;
        ASSERT_GT(object->viewPoints[i].z, 0.0f) << i;
    }
    for (int i = 1920; i < 2031; ++i) {
        // The unfilled tail has depth 0, which drawPointSprite rejects, so these slots draw
        // nothing.
        ASSERT_EQ(object->viewPoints[i].z, 0.0f) << i;
        ASSERT_EQ(object->localPoints[i].x, 0.0f) << i;
    }
}

TEST_F(StartScene, CleanTransformMovesSampledPointsByThePositionOnly) {
    // A second transform with the dirty flag cleared keeps the sampled points and only offsets
    // them by the object's position before the view transform.
    transform(scene);
    Object3d* object = scene->firstObject;
    const std::vector<Point3d> local(object->localPoints, object->localPoints + 2031);
    object->position = Point3d(5, -3, 2);
    Point3d* arrays = object->viewPoints;
    transform(scene);
    EXPECT_EQ(object->viewPoints, arrays);  // never reallocated
    for (int i = 0; i < 1920; ++i) {
        ASSERT_EQ(object->localPoints[i].x, local[i].x) << i;
        // The offsets are added in double and rounded once to float, and the view points must
        // match that bit for bit.
        const Point3d moved(static_cast<float>(local[i].x + 5.0), static_cast<float>(local[i].y - 3.0),
                            static_cast<float>(local[i].z + 2.0));
        const Point3d expected = transformPoint(moved, *scene->view);
        ASSERT_EQ(object->viewPoints[i].x, expected.x) << i;
        ASSERT_EQ(object->viewPoints[i].z, expected.z) << i;
    }
    // The unused tail stays at depth 0 even after the move.
    for (int i = 1920; i < 2031; ++i) ASSERT_EQ(object->viewPoints[i].z, 0.0f) << i;
}

TEST_F(StartScene, DirtyTransformAppliesThePositionToo) {
    Object3d* object = scene->firstObject;
    // Setting the position before the first transform checks that the resampling pass adds it as
    // well, not only the clean pass.
    object->position = Point3d(1, 2, 3);
    transform(scene);
    const Point3d& p = object->localPoints[100];
    const Point3d moved(static_cast<float>(p.x + 1.0), static_cast<float>(p.y + 2.0),
                        static_cast<float>(p.z + 3.0));
    const Point3d expected = transformPoint(moved, *scene->view);
    EXPECT_EQ(object->viewPoints[100].x, expected.x);
    EXPECT_EQ(object->viewPoints[100].y, expected.y);
    EXPECT_EQ(object->viewPoints[100].z, expected.z);
}

TEST_F(StartScene, DrawModeZeroDrawsOneSpritePerSampledPoint) {
    transform(scene);
    // Mode 0 uses the fixed centre (160, 100), the same one the reference loop below passes.
    draw(scene, 0);
    // Each sprite adds 1 to every channel it covers: the total equals the
    // sum of the footprints of the sprites that pass the culling.
    uint64_t expected = 0;
    const Object3d* object = scene->firstObject;
    // The loop runs over all pointCount slots; the depth-zero tail contributes nothing.
    for (int i = 0; i < object->pointCount; ++i) {
        std::vector<uint32_t> single(pixelCount, 0);
        const Point3d& p = object->viewPoints[i];
        drawPointSprite(single.data(), sprite.get(), p.x, p.y, p.z, 160, 100);
        expected += static_cast<uint64_t>(changedBox(single).count);
    }
    uint64_t total = 0;
    // Every texel is 1 per channel, so the low byte of a pixel counts the sprites covering it.
    for (uint32_t pixel : pixels) total += pixel & 255;
    // This means more than 9 pixels per filled point on average, so the comparison is not
    // trivially small.
    EXPECT_GT(expected, 1920u * 9);
    EXPECT_EQ(total, expected);
}

// One point at depth 256 drawn in each mode with a 2 x 2 picture.
class DrawModes : public ::testing::Test {
protected:
    void SetUp() override {
        sprite = makeSolidImage(2, 2, 0x00010101);
        pixels.assign(pixelCount, 0);
        scene = new Scene(pixels.data());
        object = new Object3d(sprite.get());
        addObject(scene, object);
        // A single key at time 2.0 gives pointCount (int)(2.0 - 1) = 1, as the key tests show.
        addKey(object, new Key(2.0f, Point3d(0, 0, 0)));  // pointCount 1
        // The arrays are filled by hand so draw can be called without a transform; only
        // viewPoints[0] matters for drawing.
        object->viewPoints = new Point3d[1];
        object->localPoints = new Point3d[1];
        // At depth 256 the scale is 1: the centre (160 + 10, 100 + 20) minus half of 2 gives the
        // corner (169, 119).
        object->viewPoints[0] = Point3d(10, 20, 256);
    }
    void TearDown() override { delete scene; }
    // Top-left corners of the drawn 2 x 2 sprites, in raster order.
    std::vector<std::pair<int, int>> corners() {
        std::vector<std::pair<int, int>> found;
        // The scan stops one short of the last column and row, which the culling tests show a
        // sprite never reaches.
        for (int y = 0; y < 199; ++y) {
            for (int x = 0; x < 319; ++x) {
                // A corner is a lit pixel whose left and upper neighbours are dark; each separate
                // 2 x 2 sprite yields exactly one.
                if (pixels[y * 320 + x] != 0 && (x == 0 || pixels[y * 320 + x - 1] == 0) &&
                    (y == 0 || pixels[(y - 1) * 320 + x] == 0)) {
                    found.emplace_back(x, y);
                }
            }
        }
        return found;
    }
    std::unique_ptr<Image> sprite;
    std::vector<uint32_t> pixels;
    Scene* scene = nullptr;
    Object3d* object = nullptr;
};

TEST_F(DrawModes, ModeZeroOneSprite) {
    draw(scene, 0);
    EXPECT_EQ(corners(), (std::vector<std::pair<int, int>>{{169, 119}}));
}

TEST_F(DrawModes, ModeOneFiveSpritesInACross) {
    draw(scene, 1);
    // Around the point's own sprite, copies sit 50 rows above and below it and 80 columns to its
    // left and right.
    EXPECT_EQ(corners(), (std::vector<std::pair<int, int>>{{169, 69}, {89, 119}, {169, 119}, {249, 119}, {169, 169}}));
}

TEST_F(DrawModes, ModeTwoThePointAndItsScaledCopy) {
    draw(scene, 2);
    // The second corner is offset (5, 10) from the first, so its centre (175, 130) lies 1.5 times
    // the point's (10, 20) offset away from (160, 100).
    EXPECT_EQ(corners(), (std::vector<std::pair<int, int>>{{169, 119}, {174, 129}}));
}

TEST_F(DrawModes, OtherModesDrawNothing) {
    for (int mode : {3, 7, -1}) {
        // The same frame is reused across modes, so a sprite drawn by any of them would still be
        // found.
        draw(scene, mode);
        EXPECT_TRUE(corners().empty()) << mode;
    }
}

}  // namespace

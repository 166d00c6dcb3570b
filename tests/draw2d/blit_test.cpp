// The sprite and bob blitters: transparency, anchoring, bounds, wrap, the
// overlay's shadow index and the push strip.
#include "draw2d/blit.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "display/frame.h"
#include "support/image_fixture.h"
#include "support/reference_kernels.h"

namespace {

constexpr uint32_t pixel(int red, int green, int blue) {
    return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
}

// The frame pointed at a buffer of the test, 320 x 200, filled with a value.
class BlitTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFrame = frame;
        screenWidth = 320;
        screenHeight = 200;
        canvas.assign(64000, 0x00102030u);
        frame = canvas.data();
    }
    void TearDown() override { frame = savedFrame; }

    uint32_t& at(int x, int y) { return canvas[y * 320 + x]; }

    ScopedDrawTables tables;
    std::vector<uint32_t> canvas;
    uint32_t* savedFrame = nullptr;
};

// A 3-entry palette (blue, green, red order in memory) plus entries up to 254.
std::vector<uint8_t> testPalette() {
    std::vector<uint8_t> palette(256 * 3, 0);
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>(i);         // blue
        palette[3 * i + 1] = static_cast<uint8_t>(i / 2);  // green
        palette[3 * i + 2] = static_cast<uint8_t>(255 - i);  // red
    }
    return palette;
}

uint32_t expanded(int index) {
    return pixel(255 - index, index / 2, index);
}

TEST_F(BlitTest, DrawSpriteSkipsIndex254AndDrawsIndex0) {
    // 3 x 2 centred at (10, 20): top-left at (9, 19).
    Image sprite = palettisedImage(3, 2, {0, 254, 7, 254, 9, 1}, testPalette());
    drawSprite(sprite, 10, 20);
    EXPECT_EQ(at(9, 19), expanded(0));
    EXPECT_EQ(at(10, 19), 0x00102030u);
    EXPECT_EQ(at(11, 19), expanded(7));
    EXPECT_EQ(at(9, 20), 0x00102030u);
    EXPECT_EQ(at(10, 20), expanded(9));
    EXPECT_EQ(at(11, 20), expanded(1));
    EXPECT_EQ(at(8, 19), 0x00102030u);
    EXPECT_EQ(at(12, 20), 0x00102030u);
    EXPECT_EQ(at(9, 21), 0x00102030u);
}

TEST_F(BlitTest, AnchorRoundsHalvesDown) {
    struct Case {
        int width, height, x, y, left, top;
    };
    const Case cases[] = {{1, 1, 5, 5, 5, 5}, {2, 2, 5, 5, 4, 4}, {3, 5, 50, 60, 49, 58}, {4, 3, 50, 60, 48, 59}};
    for (const Case& c : cases) {
        canvas.assign(64000, 0);
        std::vector<uint8_t> indices(static_cast<size_t>(c.width) * c.height, 254);
        indices[0] = 3;  // only the top-left pixel is drawn
        Image sprite = palettisedImage(c.width, c.height, indices, testPalette());
        drawSprite(sprite, c.x, c.y);
        EXPECT_EQ(at(c.left, c.top), expanded(3)) << c.width << "x" << c.height;
        int drawn = 0;
        for (uint32_t p : canvas) drawn += p != 0;
        EXPECT_EQ(drawn, 1);
    }
}

TEST_F(BlitTest, DrawSpriteMirroredReadsRowsRightToLeft) {
    Image sprite = palettisedImage(3, 2, {1, 2, 254, 4, 5, 6}, testPalette());
    drawSpriteMirrored(sprite, 10, 20);
    EXPECT_EQ(at(9, 19), 0x00102030u);  // the transparent pixel, now first
    EXPECT_EQ(at(10, 19), expanded(2));
    EXPECT_EQ(at(11, 19), expanded(1));
    EXPECT_EQ(at(9, 20), expanded(6));
    EXPECT_EQ(at(10, 20), expanded(5));
    EXPECT_EQ(at(11, 20), expanded(4));
}

TEST_F(BlitTest, BlendSpriteCrossFadesAndSkipsBlack) {
    canvas.assign(64000, 0xFF000000u | pixel(100, 200, 0));  // spare byte set
    Image sprite =
        trueColourImage(3, 1, {pixel(200, 100, 255), 0xAB000000u /* black: skipped */, pixel(0, 0, 1)});
    blendSprite(frame, sprite, 1, 0, 255.0f, 320);
    // 100 -> 200: 100 + 99; 200 -> 100: 200 - 99; 0 -> 255: 254.
    EXPECT_EQ(at(0, 0), pixel(199, 101, 254));
    EXPECT_EQ(at(1, 0), 0xFF000000u | pixel(100, 200, 0));
    // 100 -> 0 at 255: 100 - 99 = 1; 200 -> 0: 200 - 199 = 1; 0 -> 1: 0.
    EXPECT_EQ(at(2, 0), pixel(1, 1, 0));

    canvas.assign(64000, 0xFF000000u | pixel(100, 200, 0));
    blendSprite(frame, sprite, 1, 0, 128.0f, 320);
    EXPECT_EQ(at(0, 0), pixel(150, 150, 127));
}

TEST_F(BlitTest, BlendLevelIsTruncatedToItsLowByte) {
    struct Case {
        float level;
        uint32_t result;
    };
    // Destination (0, 0, 0) toward (255, 255, 255).
    const Case cases[] = {{0.0f, pixel(0, 0, 0)},        {0.99f, pixel(0, 0, 0)},
                          {255.9f, pixel(254, 254, 254)}, {256.0f, pixel(0, 0, 0)},
                          {257.5f, pixel(0, 0, 0)},      {128.7f, pixel(127, 127, 127)},
                          {-0.5f, pixel(0, 0, 0)}};
    for (const Case& c : cases) {
        canvas.assign(64000, 0);
        Image sprite = trueColourImage(1, 1, {pixel(255, 255, 255)});
        blendSprite(frame, sprite, 5, 5, c.level, 320);
        EXPECT_EQ(at(5, 5), c.result) << c.level;
    }
}

TEST_F(BlitTest, BlendSpriteLevelZeroKeepsColoursButClearsTheFourthByte) {
    canvas.assign(64000, 0x7F000000u | pixel(10, 20, 30));
    Image sprite = trueColourImage(1, 1, {pixel(200, 200, 200)});
    blendSprite(frame, sprite, 7, 7, 0.0f, 320);
    EXPECT_EQ(at(7, 7), pixel(10, 20, 30));
}

TEST_F(BlitTest, BlendSpriteBoundIsOnTheLinearIndexOnly) {
    canvas.assign(64000, 0);
    std::vector<uint32_t> row(10);
    for (int i = 0; i < 10; ++i) row[i] = pixel(i + 1, 0, 0);
    Image sprite = trueColourImage(10, 1, row);
    // Top-left at index -5: the first five pixels are lost, the rest land at 0..4.
    blendSprite(frame, sprite, 0, 0, 255.0f, 320);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(canvas[i], pixel(5 + i, 0, 0)) << i;  // (6+i)*255/256
    EXPECT_EQ(canvas[5], 0u);
    EXPECT_EQ(canvas[63999], 0u);

    // Past the right edge a row continues on the next row.
    canvas.assign(64000, 0);
    blendSprite(frame, sprite, 318, 10, 255.0f, 320);  // columns 313..322
    EXPECT_EQ(at(319, 10), pixel(6, 0, 0));
    EXPECT_EQ(at(0, 11), pixel(7, 0, 0));
    EXPECT_EQ(at(2, 11), pixel(9, 0, 0));

    // Past the last pixel the rest is dropped.
    canvas.assign(64000, 0);
    blendSprite(frame, sprite, 318, 199, 255.0f, 320);
    EXPECT_EQ(at(319, 199), pixel(6, 0, 0));
    EXPECT_EQ(canvas[0], 0u);
}

TEST_F(BlitTest, BlendSpriteMirroredBlendsBlackToo) {
    canvas.assign(64000, pixel(200, 0, 3));
    Image sprite = trueColourImage(2, 1, {0u, pixel(255, 255, 255)});
    blendSpriteMirrored(frame, sprite, 11, 3, 255.0f, 320);  // columns 10, 11
    EXPECT_EQ(at(10, 3), pixel(254, 254, 254));  // the source's last pixel comes first
    EXPECT_EQ(at(11, 3), pixel(1, 0, 1));        // black blended: 1 in each channel that was not 0
}

TEST_F(BlitTest, BlendSpriteUsesTheDestinationWidth) {
    std::vector<uint32_t> buffer(64000, 0);
    Image sprite = trueColourImage(1, 3, {pixel(255, 0, 0), pixel(0, 255, 0), pixel(0, 0, 255)});
    blendSprite(buffer.data(), sprite, 4, 1, 255.0f, 100);
    EXPECT_EQ(buffer[4], pixel(254, 0, 0));
    EXPECT_EQ(buffer[104], pixel(0, 254, 0));
    EXPECT_EQ(buffer[204], pixel(0, 0, 254));
}

// The four-at-a-time cross-fades against the per-pixel loops through
// blendTable they replaced: random sprites of widths 1 to 70 (a quarter of
// their pixels black, fourth bytes set), destinations with fourth bytes set,
// every weight, levels outside 0..255, both destination widths the parts use,
// and positions clipped at both ends of the buffer.
TEST(BlendSprite, EqualsThePerPixelLoopsOverRandomSpritesAndPlaces) {
    ScopedDrawTables tables;
    std::mt19937 random(97);
    for (int trial = 0; trial < 600; ++trial) {
        const int32_t width = 1 + static_cast<int32_t>(random() % 70);
        const int32_t height = 1 + static_cast<int32_t>(random() % 40);
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (uint32_t& p : pixels) p = random() % 4 == 0 ? (random() & 0xFF000000u) : static_cast<uint32_t>(random());
        const Image sprite = trueColourImage(width, height, pixels);
        const int32_t stride = trial % 3 == 0 ? 256 : 320;
        // Mostly on the buffer, sometimes off either end of it.
        const int32_t x = static_cast<int32_t>(random() % 400) - 40;
        const int32_t y = static_cast<int32_t>(random() % 280) - 40;
        const float level = trial < 256 ? static_cast<float>(trial) + 0.5f
                                        : static_cast<float>(static_cast<int32_t>(random() % 1200) - 300) * 0.75f;
        std::vector<uint32_t> start(64000);
        for (uint32_t& p : start) p = static_cast<uint32_t>(random());
        for (bool mirrored : {false, true}) {
            std::vector<uint32_t> expected = start, actual = start;
            if (mirrored) {
                referenceBlendSpriteMirrored(expected.data(), sprite, x, y, level, stride);
                blendSpriteMirrored(actual.data(), sprite, x, y, level, stride);
            } else {
                referenceBlendSprite(expected.data(), sprite, x, y, level, stride);
                blendSprite(actual.data(), sprite, x, y, level, stride);
            }
            ASSERT_EQ(actual, expected) << "trial " << trial << (mirrored ? " mirrored " : " ") << width << "x"
                                        << height << " at " << x << "," << y << " level " << level;
        }
    }
}

TEST(AddBob, SaturatesAtTheCeilingAndSkipsZero) {
    std::vector<uint8_t> buffer(64000, 0);
    buffer[10 * 320 + 10] = 5;
    buffer[10 * 320 + 11] = 5;
    buffer[10 * 320 + 12] = 30;  // above the ceiling already
    Image bob = palettisedImage(3, 1, {3, 0, 1}, {});
    addBob(buffer.data(), bob, 11, 10, 320, 7);
    EXPECT_EQ(buffer[10 * 320 + 10], 7);   // 5 + 3 capped
    EXPECT_EQ(buffer[10 * 320 + 11], 5);   // transparent
    EXPECT_EQ(buffer[10 * 320 + 12], 7);   // 31 capped down to the ceiling
    addBob(buffer.data(), bob, 11, 10, 320, 24);
    EXPECT_EQ(buffer[10 * 320 + 10], 10);
    EXPECT_EQ(buffer[10 * 320 + 12], 8);
}

// addBob against its definition, byte by byte: random bobs of odd widths
// at random places (some partly outside the buffer) over random bytes, with
// ceilings inside and outside a byte.
TEST(AddBob, EqualsItsDefinitionEverywhere) {
    std::mt19937 random(7);
    for (int32_t ceiling : {0, 1, 24, 200, 254, 255, 256, 400, -3}) {
        for (int trial = 0; trial < 40; ++trial) {
            int32_t width = 1 + static_cast<int32_t>(random() % 70);
            int32_t height = 1 + static_cast<int32_t>(random() % 20);
            std::vector<uint8_t> amounts(static_cast<size_t>(width * height));
            for (uint8_t& amount : amounts) amount = random() % 3 == 0 ? 0 : static_cast<uint8_t>(random());
            Image bob = palettisedImage(width, height, amounts, {});
            int32_t x = static_cast<int32_t>(random() % 360) - 20;
            int32_t y = static_cast<int32_t>(random() % 240) - 20;
            std::vector<uint8_t> buffer(64000);
            for (uint8_t& byte : buffer) byte = static_cast<uint8_t>(random());
            std::vector<uint8_t> expected = buffer;
            int64_t start = (int64_t{y} - (height >> 1)) * 320 + x - (width >> 1);
            for (int32_t r = 0; r < height; ++r) {
                for (int32_t c = 0; c < width; ++c) {
                    int64_t index = start + int64_t{r} * 320 + c;
                    int amount = amounts[static_cast<size_t>(r * width + c)];
                    if (index < 0 || index >= 64000 || amount == 0) continue;
                    int sum = expected[static_cast<size_t>(index)] + amount;
                    expected[static_cast<size_t>(index)] = static_cast<uint8_t>(sum > ceiling ? ceiling : sum);
                }
            }
            addBob(buffer.data(), bob, x, y, 320, ceiling);
            ASSERT_EQ(buffer, expected) << "ceiling " << ceiling << " trial " << trial;
        }
    }
}

TEST(AddBob, WrappedBobAtTheOriginLandsOneRowHigher) {
    std::vector<uint8_t> buffer(64000, 0);
    std::vector<uint8_t> amounts(256, 1);
    amounts[0] = 5;  // the top-left pixel
    Image bob = palettisedImage(16, 16, amounts, {});
    addBobWrapped(buffer.data(), bob, 0, 0, 320, 24);
    // Top-left index -2,568 -> 61,432: row 191, column 312.
    EXPECT_EQ(buffer[61432], 5);
    EXPECT_EQ(buffer[191 * 320 + 312], 5);
    EXPECT_EQ(buffer[192 * 320 + 312], 1);  // a separate row/column wrap would put the 5 here
    // The rest of the top row: columns 313..319 of row 191, then 0..7 of row 192.
    EXPECT_EQ(buffer[191 * 320 + 319], 1);
    EXPECT_EQ(buffer[192 * 320 + 0], 1);
    EXPECT_EQ(buffer[192 * 320 + 7], 1);
    EXPECT_EQ(buffer[192 * 320 + 8], 0);
    // Row 8 of the bob starts at index -8: 63,992, then 0..7 without a wrap.
    EXPECT_EQ(buffer[63992], 1);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[7], 1);
    // The last row: index 7 x 320 - 8 = 2,232.
    EXPECT_EQ(buffer[2232], 1);
    EXPECT_EQ(buffer[2247], 1);
    int touched = 0;
    for (uint8_t b : buffer) touched += b != 0;
    EXPECT_EQ(touched, 256);
}

TEST(AddBob, WrappedMatchesTheLinearIndexModulo64000) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> amount(0, 9);
    std::uniform_int_distribution<int> xs(-40, 360);
    std::uniform_int_distribution<int> ys(-40, 240);
    std::vector<uint8_t> amounts(20 * 18);
    for (uint8_t& a : amounts) a = static_cast<uint8_t>(amount(random));
    Image bob = palettisedImage(20, 18, amounts, {});
    std::vector<uint8_t> buffer(64000, 0);
    std::vector<uint8_t> expected(64000, 0);
    for (int n = 0; n < 200; ++n) {
        const int x = xs(random), y = ys(random);
        addBobWrapped(buffer.data(), bob, x, y, 320, 24);
        for (int r = 0; r < 18; ++r) {
            for (int c = 0; c < 20; ++c) {
                const int a = amounts[r * 20 + c];
                if (a == 0) continue;
                const int index = ((((y - 9 + r) * 320 + x - 10 + c) % 64000) + 64000) % 64000;
                expected[index] = static_cast<uint8_t>(std::min(24, expected[index] + a));
            }
        }
    }
    EXPECT_EQ(buffer, expected);
}

TEST(AddBob, BottomEdgeComesBackAtTheTop) {
    std::vector<uint8_t> buffer(64000, 0);
    Image bob = palettisedImage(1, 4, {1, 2, 3, 4}, {});
    addBobWrapped(buffer.data(), bob, 100, 199, 320, 24);  // rows 197..200
    EXPECT_EQ(buffer[197 * 320 + 100], 1);
    EXPECT_EQ(buffer[199 * 320 + 100], 3);
    EXPECT_EQ(buffer[100], 4);
}

TEST_F(BlitTest, OverlayShadowHalvesTheFrame) {
    std::vector<uint8_t> indices(64000, 0);
    indices[10 * 320 + 5] = shadowIndex;
    indices[10 * 320 + 6] = 7;
    indices[11 * 320 + 5] = shadowIndex;
    Image overlay = palettisedImage(320, 200, indices, testPalette());
    canvas.assign(64000, 0xEE000000u | pixel(0, 100, 200));  // the frame pixel (200, 100, 0)
    blendOverlay(overlay, 255.0f, 10, 11);
    EXPECT_EQ(at(5, 10), pixel(0, 51, 101));
    EXPECT_EQ(at(6, 10), crossFadePixel(0xEE000000u | pixel(0, 100, 200), expanded(7), blendRow(255)));
    // Worked by hand: 0 + 248 x 255 / 256 = 247.03, 100 - 97 x 255 / 256 =
    // 3.4, 200 - 193 x 255 / 256 = 7.7, each move truncated toward zero.
    EXPECT_EQ(at(6, 10), pixel(247, 4, 8));
    EXPECT_EQ(at(4, 10), 0xEE000000u | pixel(0, 100, 200));   // index 0 keeps the pixel whole
    EXPECT_EQ(at(5, 11), 0xEE000000u | pixel(0, 100, 200));   // the end row is not drawn
}

// The cross-fade through one row of the blend table, worked by hand: each
// channel moves by weight / 256 of its distance, truncated toward zero (so a
// fade never overshoots), and the fourth byte comes out 0.
TEST_F(BlitTest, CrossFadeMovesEachChannelByTheWeightTruncatedTowardZero) {
    struct Case {
        uint32_t destination;
        uint32_t source;
        int weight;
        uint32_t expected;
    };
    const Case cases[] = {
        {0xEE0A141Eu, 0x00C86400u, 0, 0x000A141Eu},    // weight 0: nothing moves
        {0x00000000u, 0x00C8C8C8u, 128, 0x00646464u},  // half of 200 up
        {0x00C8C865u, 0x00000000u, 128, 0x00646433u},  // half of 101 down: 50.5 -> 50
        {0x00000000u, 0x00FFFFFFu, 64, 0x003F3F3Fu},   // a quarter of 255: 63.75 -> 63
        {0x00FF00FFu, 0x0000FF00u, 255, 0x0001FE01u},  // 255 x 255 / 256 = 254.004 either way
        {0x00C86400u, 0x000703F8u, 255, 0x000804F7u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.destination << " to " << c.source << " at " << std::dec
                                        << c.weight);
        EXPECT_EQ(crossFadePixel(c.destination, c.source, blendRow(c.weight)), c.expected);
    }
}

TEST_F(BlitTest, OverlayWithEqualRowsDrawsNothing) {
    std::vector<uint8_t> indices(64000, 9);
    Image overlay = palettisedImage(320, 200, indices, testPalette());
    std::vector<uint32_t> before = canvas;
    blendOverlay(overlay, 255.0f, 50, 50);
    EXPECT_EQ(canvas, before);
    blendOverlay(overlay, 0.0f, 0, 200);  // level 0: colours stay
    for (uint32_t p : canvas) ASSERT_EQ(p, 0x00102030u);
    blendOverlay(overlay, 255.0f, 133, 164);
    EXPECT_EQ(at(0, 132), 0x00102030u);
    EXPECT_NE(at(0, 133), 0x00102030u);
    EXPECT_NE(at(319, 163), 0x00102030u);
    EXPECT_EQ(at(0, 164), 0x00102030u);
}

class PushTest : public BlitTest {
protected:
    void SetUp() override {
        BlitTest::SetUp();
        buffer.resize(64000);
        for (int i = 0; i < 64000; ++i) buffer[i] = 0x00800000u | static_cast<uint32_t>(i);  // never 0
        buffer[5] = 0;
    }
    // A picture of width w and 200 rows whose pixel is (row, column) coded,
    // with column 1 zero (transparent).
    Image picture(int w) {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * 200);
        for (int r = 0; r < 200; ++r) {
            for (int c = 0; c < w; ++c) pixels[r * w + c] = c == 1 ? 0u : 0x00400000u | uint32_t(r) << 9 | uint32_t(c);
        }
        return trueColourImage(w, 200, pixels);
    }
    static uint32_t code(int r, int c) { return 0x00400000u | uint32_t(r) << 9 | uint32_t(c); }
    std::vector<uint32_t> buffer;
};

TEST_F(PushTest, OffsetZeroDrawsThePictureAndNoStrip) {
    Image p = picture(320);
    pushPicture(buffer.data(), p, 0);
    EXPECT_EQ(at(0, 0), code(0, 0));
    EXPECT_EQ(at(1, 0), 0x00102030u);  // zero picture pixel
    EXPECT_EQ(at(319, 199), code(199, 319));
}

TEST_F(PushTest, PictureFullyLeftDrawsNothing) {
    Image p = picture(50);
    std::vector<uint32_t> before = canvas;
    pushPicture(buffer.data(), p, -50);
    EXPECT_EQ(canvas, before);
    pushPicture(buffer.data(), p, -80);
    EXPECT_EQ(canvas, before);
}

TEST_F(PushTest, StripStartsOneColumnShortOfTheRightEdge) {
    Image p = picture(50);
    pushPicture(buffer.data(), p, 10);
    for (int r : {0, 77, 199}) {
        // Columns 0..9 receive buffer columns 309..318.
        for (int c = 0; c < 10; ++c) EXPECT_EQ(at(c, r), buffer[r * 320 + 309 + c]) << r << "," << c;
        EXPECT_EQ(at(10, r), code(r, 0));
        EXPECT_EQ(at(11, r), 0x00102030u);
        EXPECT_EQ(at(59, r), code(r, 49));
        EXPECT_EQ(at(60, r), 0x00102030u);
    }
}

TEST_F(PushTest, ClippedAtBothEdges) {
    Image p = picture(50);
    pushPicture(buffer.data(), p, -20);  // picture columns 20..49 at 0..29
    EXPECT_EQ(at(0, 3), code(3, 20));
    EXPECT_EQ(at(29, 3), code(3, 49));
    EXPECT_EQ(at(30, 3), 0x00102030u);

    canvas.assign(64000, 0x00102030u);
    pushPicture(buffer.data(), p, 300);  // strip of 300, picture columns 0..19 at 300..319
    EXPECT_EQ(at(0, 4), buffer[4 * 320 + 19]);
    EXPECT_EQ(at(299, 4), buffer[4 * 320 + 318]);
    EXPECT_EQ(at(300, 4), code(4, 0));
    EXPECT_EQ(at(319, 4), code(4, 19));
}

TEST_F(PushTest, PastTheRightEdgeTheBufferCoversTheFrame) {
    Image p = picture(50);
    pushPicture(buffer.data(), p, 320);
    EXPECT_EQ(canvas[5], 0x00102030u);  // zero buffer pixels leave the frame
    for (int i : {0, 4, 6, 63999}) EXPECT_EQ(canvas[i], buffer[i]);
}

}  // namespace

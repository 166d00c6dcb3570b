// Where the 4:3 picture goes in the window and how much it is enlarged in
// whole steps before the smooth scaling.
#include "platform/real/window.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowScaling, PictureIsFourToThreeCentred) {
    struct Case {
        int width, height;
        SDL_Rect expected;
    };
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},       // exactly 4:3
        {1920, 1080, {240, 0, 1440, 1080}}, // wide: bars left and right
        {800, 800, {0, 100, 800, 600}},     // tall: bars above and below
        {320, 240, {0, 0, 320, 240}},
        {1000, 700, {33, 0, 933, 700}},
    };
    for (const Case& c : cases) {
        SDL_Rect rect = pictureRectangle(c.width, c.height);
        EXPECT_EQ(rect.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(rect.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(rect.w, c.expected.w) << c.width << "x" << c.height;
        EXPECT_EQ(rect.h, c.expected.h) << c.width << "x" << c.height;
    }
}

TEST(WindowScaling, PixelsAreTallerThanWideByOneFifth) {
    SDL_Rect rect = pictureRectangle(1440, 1080);
    double pixelWidth = rect.w / 320.0;
    double pixelHeight = rect.h / 200.0;
    EXPECT_DOUBLE_EQ(pixelHeight / pixelWidth, 1.2);
}

TEST(WindowScaling, WholeStepsCoverTheRectangle) {
    struct Case {
        int w, h, limit;
        int factorX, factorY;
    };
    const Case cases[] = {
        {960, 720, 8, 3, 4},    // 3 x 3.6: enlarge to 960 x 800, smooth down to 720 high
        {320, 240, 8, 1, 2},
        {1440, 1080, 8, 5, 6},
        {1440, 1080, 4, 4, 4},  // limited by the texture size
        {100, 75, 8, 1, 1},     // smaller than the picture: no enlargement
    };
    for (const Case& c : cases) {
        int fx = 0;
        int fy = 0;
        integerScale(SDL_Rect{0, 0, c.w, c.h}, c.limit, fx, fy);
        EXPECT_EQ(fx, c.factorX) << c.w << "x" << c.h;
        EXPECT_EQ(fy, c.factorY) << c.w << "x" << c.h;
    }
}

}  // namespace

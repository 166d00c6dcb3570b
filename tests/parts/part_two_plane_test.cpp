// Part two's fed-back plane against the loop with a remainder per pixel it
// replaced: the same frame pass after pass, for the steps the part takes and
// for steps from 0 to far beyond them, wrapping the coordinates around.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "display/frame.h"
#include "parts/part_two.h"
#include "support/reference_kernels.h"

namespace {

TEST(PartTwoFedBackPlane, EqualsTheRemainderLoopPassAfterPass) {
    uint32_t* savedFrame = frame;
    std::mt19937 random(202);
    std::vector<uint32_t> ramp(25);
    for (uint32_t& colour : ramp) colour = static_cast<uint32_t>(random()) & 0xFFFFFFu;
    std::vector<uint32_t> oldFrame(64000), newFrame;
    for (uint32_t& p : oldFrame) p = static_cast<uint32_t>(random());
    newFrame = oldFrame;
    std::vector<uint8_t> intensity(64000);
    for (int pass = 0; pass < 80; ++pass) {
        for (int k = 0; k < 64000; ++k) intensity[k] = random() % 6 == 0 ? static_cast<uint8_t>(random() % 25) : 0;
        int32_t stepC, stepS;
        if (pass < 40) {
            // As the part turns: 1.6 x 65536 at an angle.
            const double angle = 0.37 * pass - 3.0;
            stepC = static_cast<int32_t>(65536.0 * 1.6 * std::cos(angle));
            stepS = static_cast<int32_t>(65536.0 * 1.6 * std::sin(angle));
        } else {
            const int32_t edges[] = {0, 1, -1, 65536, -65536, 0x7FFFFFFF, INT32_MIN, 0x01000000, -0x00FFFFFF};
            stepC = pass % 2 == 0 ? edges[random() % 9] : static_cast<int32_t>(random());
            stepS = pass % 3 == 0 ? edges[random() % 9] : static_cast<int32_t>(random());
        }
        frame = oldFrame.data();
        referenceComposePlane(intensity.data(), ramp.data(), stepC, stepS);
        frame = newFrame.data();
        composePlane(intensity.data(), ramp.data(), stepC, stepS);
        ASSERT_EQ(newFrame, oldFrame) << "pass " << pass << ", steps " << stepC << ", " << stepS;
    }
    frame = savedFrame;
}

}  // namespace

// The hand-over of refreshes between the show's thread and the writer's: every
// refresh arrives once and in order, whichever side is the slower, for rings
// and batches of several sizes; closing ends the writer after the last one.
#include "refresh_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// One queue setup: ring size, batch size, and which side sleeps now and then.
struct Ring {
    std::size_t slots;
    std::size_t batch;
    bool slowWriter;
    bool slowShow;
};

class RefreshQueueOrder : public testing::TestWithParam<Ring> {};

TEST_P(RefreshQueueOrder, EveryRefreshArrivesOnceInOrderWithItsPicture) {
    const Ring ring = GetParam();
    constexpr uint32_t count = 300;
    // Each picture pixel is set to n * 3 below, so a slot refilled before the writer had released
    // it would show up as a mismatch.
    RefreshQueue queue(ring.slots, 16, ring.batch);
    std::vector<uint32_t> seen;
    bool picturesMatch = true;
    // The writer ends when next() returns null; seen and picturesMatch are touched only by this
    // thread and read after join.
    std::thread writer([&] {
        while (const ShownRefresh* shown = queue.next()) {
            seen.push_back(shown->number);
            for (uint32_t pixel : shown->picture) picturesMatch = picturesMatch && pixel == shown->number * 3u;
            // Sleeping on every seventh refresh lets the ring fill, so slotToFill has to wait for
            // release.
            if (ring.slowWriter && shown->number % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            queue.release();
        }
    });
    for (uint32_t n = 0; n < count; ++n) {
        ShownRefresh& slot = queue.slotToFill();
        slot.number = n;
        for (uint32_t& pixel : slot.picture) pixel = n * 3u;
        queue.handOver();
        // Sleeping on every fifth refresh lets the ring run empty, so next has to wait for
        // handOver.
        if (ring.slowShow && n % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Close comes after the last handOver; the writer must still receive all 300 before next
    // returns null.
    queue.close();
    writer.join();
    ASSERT_EQ(seen.size(), count);
    for (uint32_t n = 0; n < count; ++n) ASSERT_EQ(seen[n], n);
    EXPECT_TRUE(picturesMatch);
}

// Cases cover a one-slot ring, a batch of one, a batch equal to the ring, and a batch of 9 on a
// ring of 2.
INSTANTIATE_TEST_SUITE_P(Rings, RefreshQueueOrder,
                         testing::Values(Ring{1, 1, false, false}, Ring{4, 1, true, false}, Ring{4, 1, false, true},
                                         Ring{8, 4, true, false}, Ring{8, 4, false, true}, Ring{8, 4, false, false},
                                         Ring{3, 3, true, false}, Ring{3, 3, false, true},
                                         Ring{2, 9, false, true}));  // a batch above the ring is the ring

// Two refreshes never fill a batch of 4, so close itself has to pass the partial batch to the
// writer.
TEST(RefreshQueue, FewerRefreshesThanABatchStillArriveAtClose) {
    RefreshQueue queue(8, 4, 4);
    std::vector<uint32_t> seen;
    std::thread writer([&] {
        while (const ShownRefresh* shown = queue.next()) {
            seen.push_back(shown->number);
            queue.release();
        }
    });
    for (uint32_t n = 0; n < 2; ++n) {
        queue.slotToFill().number = n + 10;
        queue.handOver();
    }
    queue.close();
    writer.join();
    EXPECT_EQ(seen, (std::vector<uint32_t>{10, 11}));
}

// With nothing handed over, next returns null at once after close, even on the same thread.
TEST(RefreshQueue, ClosedEmptyQueueEndsTheWriterAtOnce) {
    RefreshQueue queue(4, 4, 2);
    queue.close();
    EXPECT_EQ(queue.next(), nullptr);
}

}  // namespace

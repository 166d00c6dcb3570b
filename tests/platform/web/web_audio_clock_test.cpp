// The web machine's music clock: the audio context's bursty clock read
// smoothly, the worklet's reports turned into the stream frame heard, and the
// position markers of the rendered stream.
#include "platform/web/web_audio_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An output device calling back every 10 ms (480 frames at 48 kHz), the
// context's clock jumping to the end of each callback's frames; the page
// looks at it every 7 ms. The context clock may run slow or fast against
// the page's by drift parts per million.
struct BurstyContext {
    double drift = 0.0;
    double origin = 0.123;  // page time when the context's clock was 0
    // The context time as it would run without bursts.
    double smooth(double page) const { return (page - origin) * (1.0 - drift * 1e-6); }
    // currentTime: the value set by the last callback, 10 ms ahead.
    double current(double page) const {
        double since = page - origin;
        double burst = std::floor(since / 0.01) * 0.01 + origin;
        return smooth(burst) + 0.01;
    }
};

double largestError(ContextClock& clock, const BurstyContext& context, double from, double to) {
    double worst = 0.0;
    for (double page = from; page < to; page += 0.007) {
        clock.observe(page, context.current(page));
        // Between sightings, at some moment of the following 7 ms.
        double later = page + 0.0041;
        double truth = context.smooth(later) + 0.01;
        worst = std::max(worst, std::abs(clock.now(later) - truth));
    }
    return worst;
}

TEST(WebContextClock, ReadsTheBurstyClockSmoothlyWithDriftAndStalls) {
    struct Case {
        double drift;
        double seconds;
    };
    // The drifts: none, and more than crystals ever drift, either way,
    // for the whole show's length.
    for (const Case c : {Case{0.0, 10.0}, Case{200.0, 200.0}, Case{-200.0, 200.0}}) {
        BurstyContext context{c.drift};
        ContextClock clock;
        clock.observe(0.2, context.current(0.2));
        // After a second of sightings the reading is steady.
        largestError(clock, context, 0.2, 1.2);
        EXPECT_LT(largestError(clock, context, 1.2, c.seconds), 0.0015) << "drift " << c.drift;
    }

    // A stalled context (suspended, or its callbacks late): the reading goes
    // no more than two bursts past the last value seen, 25 ms each when the
    // browser does not tell.
    BurstyContext context;
    ContextClock clock;
    largestError(clock, context, 0.2, 2.0);
    double last = context.current(2.0);
    clock.observe(2.0, last);
    EXPECT_DOUBLE_EQ(clock.now(3.0), last + 0.05);
    clock.setBurst(0.01);
    EXPECT_DOUBLE_EQ(clock.now(3.0), last + 0.02);
    EXPECT_NEAR(clock.now(2.0001), context.smooth(2.0001) + 0.01, 0.0015);
    clock.setBurst(0.0);
    EXPECT_DOUBLE_EQ(clock.now(3.0), last + 0.05);

    // Before any sighting, 0; after a reset, the old sightings are gone.
    clock.reset();
    EXPECT_EQ(clock.now(5.0), 0.0);
}

TEST(WebStreamClock, ReportsGiveTheStreamFrameWithWaitsAndUnderruns) {
    StreamClock stream;
    EXPECT_EQ(stream.streamFrameAt(100), -1);
    stream.addReport({1000, 0, false, 0});        // waiting for the first samples
    stream.addReport({2000, 0, true, 1000});      // playing from context frame 2000
    stream.addReport({3000, 1000, false, 1000});  // run dry: held at stream frame 1000
    stream.addReport({3500, 1000, true, 6000});   // playing again
    stream.setSent(5000);
    const std::pair<int64_t, int64_t> cases[] = {
        {500, -1},  {1500, -1},   {2000, 0},    {2500, 500},   {2999, 999},
        {3000, 999}, {3499, 999}, {3500, 1000}, {4000, 1500}, {100000, 4999},  // never past what was sent
    };
    for (const auto& [contextFrame, streamFrame] : cases) {
        EXPECT_EQ(stream.streamFrameAt(contextFrame), streamFrame) << "context frame " << contextFrame;
    }
    // Waiting for the first samples is no underrun; running dry is one.
    EXPECT_EQ(stream.stalls(), 1);
    stream.addReport({4000, 1500, true, 6000});
    stream.addReport({4500, 2000, false, 6000});
    stream.addReport({4600, 2000, false, 6000});
    EXPECT_EQ(stream.stalls(), 2);

    // A quantum that ran dry part way: the stream goes no further than the
    // frame the next report holds at.
    StreamClock partial;
    partial.setSent(100000);
    partial.addReport({2000, 0, true, 100});
    partial.addReport({2128, 100, false, 100});
    EXPECT_EQ(partial.streamFrameAt(2050), 50);
    EXPECT_EQ(partial.streamFrameAt(2110), 99);
    EXPECT_EQ(partial.streamFrameAt(2200), 99);

    // Reports late (the page was busy): the last one says playing, but the
    // worklet had only 1000 frames then, and ran dry at them since, whatever
    // was sent after.
    StreamClock late;
    late.addReport({2000, 0, true, 1000});
    late.setSent(20000);
    EXPECT_EQ(late.streamFrameAt(2500), 500);
    EXPECT_EQ(late.streamFrameAt(40000), 999);

    // A new stream forgets the old one's reports.
    stream.reset();
    EXPECT_EQ(stream.streamFrameAt(4000), -1);
    EXPECT_EQ(stream.stalls(), 0);
}

TEST(WebStreamClock, MarkersGiveThePositionAtAStreamFrame) {
    StreamClock stream;
    auto rowAt = [&stream](int64_t frame) {
        HeardPosition p = stream.positionAt(frame);
        return p.position * 64 + p.row;
    };
    EXPECT_EQ(rowAt(0), 0);
    stream.pushMarker(128, {0, 0, 0});
    stream.pushMarker(256, {0, 0, 1});
    stream.pushMarker(384, {1, 5, 0});
    HeardPosition late = stream.positionAt(1 << 20);
    EXPECT_EQ(late.position, 1);
    EXPECT_EQ(late.pattern, 5);
    EXPECT_EQ(late.row, 0);
    const std::pair<int64_t, int> cases[] = {{-1, 0}, {127, 0}, {128, 0}, {255, 0}, {256, 1}, {383, 1}, {384, 64}};
    for (const auto& [frame, row] : cases) EXPECT_EQ(rowAt(frame), row) << "frame " << frame;

    // Markers for minutes of music: the newest are kept.
    for (int64_t i = 4; i < 100000; ++i) stream.pushMarker(i * 128, {static_cast<int32_t>(i / 64), 0, static_cast<int32_t>(i % 64)});
    EXPECT_EQ(rowAt(99999 * 128 + 5), 99999);
    EXPECT_EQ(rowAt(99000 * 128), 99000);

    stream.reset();
    EXPECT_EQ(rowAt(99999 * 128), 0);
}

}  // namespace

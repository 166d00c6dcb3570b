// The web machine's music clock, in plain C++ (tested natively): which
// sample of the music stream the listener hears now, and which order
// position and row the music was at there.
//
// Three pieces of evidence meet here. The audio context's clock (its
// currentTime) moves in bursts, one per callback of the output device; seen
// from the page at many moments, the earliest sighting of each value tells
// when the burst happened, so the clock can be read smoothly in between. The
// output's latency (the context's baseLatency plus outputLatency) says how
// long a rendered sample takes to reach the speaker. The worklet's reports
// say which stream sample it played at which context frame, underruns
// included. Markers kept per rendered piece of the stream give the music
// position at any sample.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/machine.h"

// The context's clock seen from the page, read smoothly.
class ContextClock {
public:
    void reset();
    // One sighting: the page's clock and the context's currentTime, seconds.
    void observe(double pageSeconds, double contextSeconds);
    // The context time now, between bursts moved on with the page's clock;
    // never behind the last value seen, nor more than two bursts ahead (when
    // the output's callbacks come late, its sound stops too).
    double now(double pageSeconds) const;
    // The output's burst (its baseLatency, the time between two callbacks)
    // where the browser tells it; 0 for not known (then 25 ms).
    void setBurst(double seconds);

private:
    // The smallest (page - context) offsets of this second and the last:
    // old sightings age out, so the slow drift between the two clocks (some
    // parts per million) cannot build up.
    double offsetNow = 0.0;
    double offsetBefore = 0.0;
    double bucketStart = 0.0;
    double lastContext = 0.0;
    double burst = 0.025;
    bool seen = false;
};

// What the worklet reports: from context frame contextFrame on, it played
// stream frame streamFrame (and the ones after it, while playing), or held
// the stream there, outputting silence (not playing); it had received the
// stream's frames up to received (it cannot play beyond them).
struct WorkletReport {
    int64_t contextFrame = 0;
    int64_t streamFrame = 0;
    bool playing = false;
    int64_t received = 0;
};

class StreamClock {
public:
    // A new stream: no reports, no markers, nothing sent.
    void reset();
    void addReport(const WorkletReport& report);
    // Frames of the stream handed to the worklet so far.
    void setSent(int64_t frames) { sent = frames; }
    int64_t sentFrames() const { return sent; }
    // The stream frame at the given context frame; -1 before the stream
    // began. Never beyond what the newest report says the worklet had: when
    // reports are late (the page's main thread was busy), the worklet may
    // have run dry since.
    int64_t streamFrameAt(int64_t contextFrame) const;
    // How often the worklet ran dry after playing (underruns).
    int stalls() const { return stallCount; }

    // The music position from the given stream frame on.
    void pushMarker(int64_t streamFrame, const HeardPosition& position);
    // The position at the stream frame: the newest marker at or before it,
    // all 0 when there is none (the music has not reached it).
    HeardPosition positionAt(int64_t streamFrame) const;

private:
    struct Marker {
        int64_t sample;
        HeardPosition position;
    };
    // A few seconds of both, however far the page's clock is behind.
    std::array<WorkletReport, 256> reports{};
    std::size_t reportCount = 0;
    std::array<Marker, 2048> markers{};
    std::size_t markerCount = 0;
    int64_t sent = 0;
    int stallCount = 0;
};

// The web machine's music clock: the context's clock read smoothly, the
// worklet's reports turned into the stream frame at a context frame, and the
// markers of the music position per rendered piece.
#include "platform/web/web_audio_clock.h"

#include <algorithm>

namespace {

// Sightings older than one to two seconds no longer count.
constexpr double offsetBucketSeconds = 1.0;
// The output's burst when the browser does not tell it, and the range
// believed: output callbacks come every 3 to 25 ms on current systems.
constexpr double usualBurstSeconds = 0.025;
constexpr double shortestBurstSeconds = 0.003;

}  // namespace

void ContextClock::reset() {
    *this = ContextClock{};
}

void ContextClock::observe(double pageSeconds, double contextSeconds) {
    double offset = pageSeconds - contextSeconds;
    if (!seen) {
        seen = true;
        offsetNow = offsetBefore = offset;
        bucketStart = pageSeconds;
    } else if (pageSeconds - bucketStart >= offsetBucketSeconds) {
        offsetBefore = offsetNow;
        offsetNow = offset;
        bucketStart = pageSeconds;
    } else {
        offsetNow = std::min(offsetNow, offset);
    }
    lastContext = std::max(lastContext, contextSeconds);
}

double ContextClock::now(double pageSeconds) const {
    if (!seen) return 0.0;
    double smooth = pageSeconds - std::min(offsetNow, offsetBefore);
    return std::clamp(smooth, lastContext, lastContext + 2.0 * burst);
}

void ContextClock::setBurst(double seconds) {
    burst = seconds > 0.0 ? std::clamp(seconds, shortestBurstSeconds, usualBurstSeconds) : usualBurstSeconds;
}

void StreamClock::reset() {
    reportCount = 0;
    markerCount = 0;
    sent = 0;
    stallCount = 0;
}

void StreamClock::addReport(const WorkletReport& report) {
    if (reportCount > 0 && !report.playing && reports[(reportCount - 1) % reports.size()].playing) ++stallCount;
    reports[reportCount % reports.size()] = report;
    ++reportCount;
}

int64_t StreamClock::streamFrameAt(int64_t contextFrame) const {
    std::size_t kept = std::min(reportCount, reports.size());
    // The newest report at or before the frame, and the stream frame of the
    // report after it (the stream never goes beyond that, nor beyond what
    // the worklet had).
    int64_t limit = sent;
    if (kept > 0) limit = std::min(limit, reports[(reportCount - 1) % reports.size()].received);
    for (std::size_t i = 0; i < kept; ++i) {
        const WorkletReport& report = reports[(reportCount - 1 - i) % reports.size()];
        if (report.contextFrame > contextFrame) {
            limit = std::min(limit, report.streamFrame);
            continue;
        }
        // Held: the frame before the held one was the last played.
        if (!report.playing) return report.streamFrame - 1;
        return std::min(report.streamFrame + (contextFrame - report.contextFrame), limit - 1);
    }
    return -1;
}

void StreamClock::pushMarker(int64_t streamFrame, const HeardPosition& position) {
    markers[markerCount % markers.size()] = Marker{streamFrame, position};
    ++markerCount;
}

HeardPosition StreamClock::positionAt(int64_t streamFrame) const {
    std::size_t kept = std::min(markerCount, markers.size());
    for (std::size_t i = 0; i < kept; ++i) {
        const Marker& marker = markers[(markerCount - 1 - i) % markers.size()];
        if (marker.sample <= streamFrame) return marker.position;
    }
    return {};
}

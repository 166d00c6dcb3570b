// The web machine's sound output through window.quboxAudio (audio.js): the
// music rendered in pieces of 128 frames with a position marker each, as on
// the desktop, a block per wake-up of the main thread posted to the worklet.
#include "platform/web/web_audio_output.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/module_player.h"

namespace {

// The longest the browser may take to start the output once asked.
constexpr int openWaitMilliseconds = 5000;
// Worklet reports taken per call from the page.
constexpr int reportBatch = 32;

}  // namespace

// clang-format off
EM_JS(int, webAudioSupported, (), {
    return window.quboxAudio && window.quboxAudio.supported() ? 1 : 0;
});
EM_JS(void, webAudioOffer, (int rate), {
    window.quboxAudio.offer(rate);
});
EM_JS(void, webAudioRelease, (), {
    window.quboxAudio.release();
});
EM_JS(void, webAudioOpen, (int rate), {
    window.quboxAudio.open(rate);
});
EM_JS(int, webAudioStatus, (), {
    return window.quboxAudio.status();
});
EM_JS(char*, webAudioFailure, (), {
    return allocateUTF8(window.quboxAudio.failure());
});
EM_JS(void, webAudioStart, (int id), {
    window.quboxAudio.start(id);
});
EM_JS(void, webAudioSend, (int id, int channels, const int16_t* samples, int count), {
    window.quboxAudio.send(id, channels, HEAP16.slice(samples >> 1, (samples >> 1) + count));
});
// Page seconds, context seconds, latency seconds, burst seconds.
EM_JS(void, webAudioClock, (double* out), {
    HEAPF64.set(window.quboxAudio.clock(), out >> 3);
});
// Up to count reports as (id, context frame, stream frame, playing,
// received); answers how many.
EM_JS(int, webAudioTake, (double* out, int count), {
    const taken = window.quboxAudio.take(count);
    for (let i = 0; i < taken.length; ++i) {
        const report = taken[i];
        HEAPF64.set([report.id, report.contextFrame, report.streamFrame, report.playing ? 1 : 0, report.received],
                    (out >> 3) + 5 * i);
    }
    return taken.length;
});
// The browser test's probe: the heard frame and the position the show is
// given, compared with the browser's own output timestamp, and the markers
// of each block, while it probes.
EM_JS(void, webAudioCompare, (double heardFrame, int position, int row), {
    window.quboxAudio.compare(heardFrame, position, row);
});
EM_JS(int, webAudioProbing, (), {
    return window.quboxAudio.probe.on ? 1 : 0;
});
EM_JS(void, webAudioProbeMarkers, (const double* values, int count, double renderMs), {
    window.quboxAudio.noteMarkers(HEAPF64.subarray(values >> 3, (values >> 3) + count), renderMs);
});
// clang-format on

bool WebAudioOutput::supported() {
    return webAudioSupported() != 0;
}

void WebAudioOutput::offer(int mixingRate) {
    webAudioOffer(mixingRate);
}

void WebAudioOutput::done(bool soundChosen) {
    webAudioOffer(0);
    if (!soundChosen) webAudioRelease();
}

bool WebAudioOutput::open(int mixingRate, bool stereo, std::string& error) {
    close();
    webAudioOpen(mixingRate);
    // The worklet's code loads and the context starts asynchronously.
    for (int waited = 0; webAudioStatus() == 0; waited += 10) {
        if (waited >= openWaitMilliseconds) {
            webAudioRelease();
            error = "the browser did not start the sound";
            return false;
        }
        emscripten_sleep(10);
    }
    if (webAudioStatus() < 0) {
        char* failure = webAudioFailure();
        error = failure;
        std::free(failure);
        webAudioRelease();
        return false;
    }
    rate = mixingRate;
    channels = stereo ? 2 : 1;
    contextClock.reset();
    opened = true;
    return true;
}

void WebAudioOutput::close() {
    if (!opened) return;
    stopPlayer();
    webAudioRelease();
    opened = false;
}

void WebAudioOutput::startPlayer(ModulePlayer* module) {
    player = module;
    stream.reset();
    ++streamId;
    webAudioStart(streamId);
    update();
}

void WebAudioOutput::stopPlayer() {
    if (player == nullptr) return;
    player = nullptr;
    webAudioStart(0);
}

void WebAudioOutput::takeNews() {
    double clock[4];
    webAudioClock(clock);
    pageSeconds = clock[0];
    latencySeconds = clock[2];
    contextClock.setBurst(clock[3]);
    contextClock.observe(clock[0], clock[1]);
    double taken[5 * reportBatch];
    int count = 0;
    do {
        count = webAudioTake(taken, reportBatch);
        for (int i = 0; i < count; ++i) {
            const double* report = taken + 5 * i;
            if (static_cast<int>(report[0]) != streamId) continue;
            stream.addReport({static_cast<int64_t>(report[1]), static_cast<int64_t>(report[2]), report[3] != 0.0,
                              static_cast<int64_t>(report[4])});
        }
    } while (count == reportBatch);
}

int64_t WebAudioOutput::contextFrameAt(double seconds) const {
    return static_cast<int64_t>(std::floor(seconds * rate));
}

void WebAudioOutput::update() {
    if (player == nullptr) return;
    takeNews();
    // The frame the context is playing now (before the first report: the
    // stream's start), and the lead kept ahead of it.
    int64_t playing = std::max<int64_t>(0, stream.streamFrameAt(contextFrameAt(contextClock.now(pageSeconds))));
    double lead = std::min(leadSeconds + leadStepSeconds * stream.stalls(), longestLeadSeconds);
    int64_t target = playing + static_cast<int64_t>(lead * rate);
    int64_t first = stream.sentFrames();
    if (target <= first) return;
    int64_t pieces = (target - first + positionMarkerFrames - 1) / positionMarkerFrames;
    auto frames = static_cast<std::size_t>(pieces * positionMarkerFrames);
    block.resize(frames * static_cast<std::size_t>(channels));
    // Remember the position at the start of every piece, so the position
    // heard is known to within a few milliseconds.
    bool probing = webAudioProbing() != 0;
    double startMs = probing ? emscripten_get_now() : 0.0;
    probeMarkers.clear();
    auto mark = [&](int64_t at, const HeardPosition& position) {
        stream.pushMarker(at, position);
        if (probing) probeMarkers.insert(probeMarkers.end(), {static_cast<double>(at), static_cast<double>(position.position), static_cast<double>(position.row)});
    };
    renderMarked(*player, block.data(), frames, first, mark);
    if (probing) {
        webAudioProbeMarkers(probeMarkers.data(), static_cast<int>(probeMarkers.size()), emscripten_get_now() - startMs);
    }
    webAudioSend(streamId, channels, block.data(), static_cast<int>(block.size()));
    stream.setSent(first + static_cast<int64_t>(frames));
}

HeardPosition WebAudioOutput::heard() {
    if (player == nullptr) return {};
    takeNews();
    double heardSeconds = contextClock.now(pageSeconds) - latencySeconds;
    int64_t frame = stream.streamFrameAt(contextFrameAt(heardSeconds));
    HeardPosition position = stream.positionAt(frame);
    webAudioCompare(static_cast<double>(frame), position.position, position.row);
    return position;
}

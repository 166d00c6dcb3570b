// The web machine's sound output: the module player rendered on the main
// thread a little ahead of the speaker, in blocks posted to the page's audio
// worklet (audio.js, audio-worklet.js), and the order position and row being
// heard, from markers per rendered piece, the worklet's reports and the
// output's latency (web_audio_clock.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/web/web_audio_clock.h"

class ModulePlayer;

class WebAudioOutput {
public:
    // Whether the browser has what the output needs (an AudioWorklet).
    static bool supported();

    // The sound setup dialog shows the output at the given mixing rate (0:
    // it shows "No sound"): its confirming gesture starts the browser's
    // audio at that rate. done() when it has returned; a context made for it
    // is kept only when the sound output was chosen.
    void offer(int mixingRate);
    void done(bool soundChosen);

    // Opens the output at the rate, waiting (yielding to the browser) until
    // the worklet plays; false with a message when the browser refuses.
    bool open(int mixingRate, bool stereo, std::string& error);
    void close();
    bool isOpen() const { return opened; }

    void startPlayer(ModulePlayer* player);
    void stopPlayer();
    // At every wake-up of the main thread: the worklet's news taken in and
    // the music rendered up to its lead on the speaker.
    void update();
    // The position and row at the sample leaving the speaker now.
    HeardPosition heard();

    // How far ahead of the context's playing point the music is rendered.
    // The main thread renders only when the show yields, and a part's set-up
    // runs for up to a quarter of a second without yielding on a busy
    // machine; a slower one that still runs dry gets 100 ms more after each
    // underrun, up to a second. The lead costs no accuracy: the clock
    // follows the reports.
    static constexpr double leadSeconds = 0.3;
    static constexpr double leadStepSeconds = 0.1;
    static constexpr double longestLeadSeconds = 1.0;

private:
    // The worklet's reports and the context's clock, read from the page.
    void takeNews();
    int64_t contextFrameAt(double seconds) const;

    bool opened = false;
    int rate = 44100;
    int channels = 2;
    int streamId = 0;
    ModulePlayer* player = nullptr;
    double pageSeconds = 0.0;
    double latencySeconds = 0.0;
    ContextClock contextClock;
    StreamClock stream;
    std::vector<int16_t> block;
    std::vector<double> probeMarkers;  // a block's markers for the browser test
};

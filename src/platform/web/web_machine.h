// The machine in a web browser: display memory on a canvas, keyboard events
// as DOS key codes, the emulated display's 70.086 Hz refresh clock from the
// page's monotonic time, and the console on the page. The show's blocking
// waits (the frame boundary, a blocking key read) yield to the browser with
// Asyncify's sleep, so the page's main thread never blocks.
//
// Sound: the setup dialog offers the browser's audio output (an AudioWorklet,
// web_audio_output.h) and "No sound". Detection never finds it, so the
// dialog always comes first: browsers start sound only from a gesture, and
// the one that confirms the dialog is it. With "No sound" the music is
// rendered and timed by the clock in silence, as on the desktop.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/web/web_audio_output.h"

class WebMachine : public Machine {
public:
    WebMachine();

    // A key press from the page (already DOS codes).
    void pushKeys(const std::vector<int>& codes);

    void writeText(int stream, std::string_view utf8) override;
    bool keyWaiting() override { return !keys.empty(); }
    int readKey() override;
    bool graphicalDisplay() override { return true; }
    void showDisplay(DisplayMode mode) override;
    void frameBoundary() override;
    uint32_t refreshes() override;
    uint32_t biosTickOrigin() override { return tickOrigin; }
    int32_t refreshRateMilliHertz() override;
    void startRefreshTimer(void (*callback)()) override;
    void stopRefreshTimer() override { timerCallback = nullptr; }
    std::vector<std::string> audioDevices() override { return {}; }
    std::vector<std::string> audioOutputs() override;
    bool soundSetupDialog(SoundSettings& settings) override;
    void soundSetupShows(const SoundSettings& settings) override;
    bool openAudio(const SoundSettings& settings, std::string& error) override;
    void closeAudio() override { audio.close(); }
    void startPlayer(ModulePlayer* module) override;
    void stopPlayer() override;
    HeardPosition heardPosition() override;

private:
    // Sleeps (yielding to the browser) until the given refresh has begun,
    // then brings the timer and the music up to the clock.
    void waitForRefresh(uint32_t refresh);
    void catchUp();
    void showPicture();

    double originMs = 0.0;
    double workStartMs = -1.0;    // when the last wait for a refresh ended
    uint32_t tickOrigin = 0;
    uint32_t timerRefreshes = 0;  // refreshes the timer callback has been called for
    uint64_t samplesRendered = 0;
    uint32_t playerStart = 0;     // refresh at which the music started
    int rate = 44100;
    bool stereo = true;
    DisplayMode shownMode = DisplayMode::text;
    void (*timerCallback)() = nullptr;
    ModulePlayer* player = nullptr;
    std::deque<int> keys;
    std::vector<uint32_t> picture;
    std::vector<int16_t> audioScratch;
    WebAudioOutput audio;
};

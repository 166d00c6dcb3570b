// A fully deterministic machine for tests and offline capture: one refresh of
// the 70.086 Hz display passes at each frame boundary, the music is rendered
// sample-exactly per refresh, the BIOS ticks follow the same clock, keys come
// from a script keyed by refresh number, and display memory is handed to an
// observer at the end of every refresh.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/virtual/music_ahead.h"

struct DisplayMemory;

struct ScriptedKey {
    uint32_t refresh;  // the key is waiting from this refresh on
    int code;          // DOS key code (an extended key is two entries: 0, scan)
};

struct VirtualMachineOptions {
    bool graphicalDisplay = true;
    bool soundCard = true;
    int32_t refreshRateMilliHertz = displayRefreshMilliHertz;  // what the measurement answers (0: not measurable)
    uint32_t biosTickOrigin = 0;
    bool audioOpenFails = false;
    // The music rendered on a thread of its own, refreshes ahead (same
    // samples, same clock); each module is then played once, as the show
    // plays its music. Needs threads.
    bool musicAhead = false;
    std::vector<ScriptedKey> keys;
};

class VirtualMachine : public Machine {
public:
    explicit VirtualMachine(VirtualMachineOptions options = {});

    // Called at the end of every refresh with its number (from 0) and the
    // display memory shown at that moment.
    std::function<void(uint32_t refresh, const DisplayMemory& display)> onRefresh;
    // Called with the audio of every refresh (interleaved 16-bit samples;
    // silence while nothing plays or without a sound output).
    std::function<void(const int16_t* samples, std::size_t frames, int channels)> onAudio;
    // Called with every piece of console text (stream 1 or 2), already UTF-8.
    std::function<void(int stream, std::string_view text)> onText;

    // Everything written to the console so far, per stream.
    const std::string& output() const { return outText; }
    const std::string& errors() const { return errText; }
    int mixingRate() const { return rate; }
    int channels() const { return stereo ? 2 : 1; }

    void writeText(int stream, std::string_view utf8) override;
    bool keyWaiting() override;
    int readKey() override;
    bool graphicalDisplay() override { return options.graphicalDisplay; }
    void showDisplay(DisplayMode mode) override { shownMode = mode; }
    void frameBoundary() override;
    uint32_t refreshes() override { return refresh; }
    uint32_t biosTickOrigin() override { return options.biosTickOrigin; }
    int32_t refreshRateMilliHertz() override { return options.refreshRateMilliHertz; }
    void startRefreshTimer(void (*callback)()) override { timerCallback = callback; }
    void stopRefreshTimer() override { timerCallback = nullptr; }
    std::vector<std::string> audioDevices() override;
    bool soundSetupDialog(SoundSettings& settings) override;
    bool openAudio(const SoundSettings& settings, std::string& error) override;
    void closeAudio() override { audioOpen = false; }
    void startPlayer(ModulePlayer* module) override;
    void stopPlayer() override;
    HeardPosition heardPosition() override;

private:
    VirtualMachineOptions options;
    std::vector<ScriptedKey> pendingKeys;  // in script order, consumed from the front
    std::size_t nextKey = 0;
    uint32_t refresh = 0;
    uint64_t samplesRendered = 0;
    int rate = 44100;
    bool stereo = true;
    bool audioOpen = false;
    DisplayMode shownMode = DisplayMode::text;
    void (*timerCallback)() = nullptr;
    ModulePlayer* player = nullptr;
    std::unique_ptr<MusicAhead> ahead;  // while player plays ahead
    std::vector<int16_t> audioBuffer;
    std::string outText;
    std::string errText;
};

// The real machine: the show on a Linux desktop (SDL2 window, keys and audio,
// the terminal for text, and for the grey mode's picture when there is no
// graphical display). The window, its events and the scan-out (or the
// terminal's picture) live on the main thread, the show on a thread of its
// own, the refresh timer on a third, the audio in SDL's callback.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <SDL_events.h>

#include "platform/machine.h"
#include "platform/real/audio_output.h"

struct DisplayMemory;
class DisplayWindow;
class TerminalDisplay;

// Runs the show (the program's entry point with its arguments bound) on the
// real machine; returns its exit status.
int runOnRealMachine(const std::function<int()>& show);

class RealMachine final : public Machine {
public:
    // Opens SDL's video (when wantDisplay) and audio; starts the refresh clock.
    explicit RealMachine(bool wantDisplay = true);
    ~RealMachine() override;
    RealMachine(const RealMachine&) = delete;
    RealMachine& operator=(const RealMachine&) = delete;

    // Runs the show on its own thread while this (the main) thread keeps the
    // window or the terminal's picture; returns the show's exit status.
    int run(const std::function<int()>& show);

    // The audio output, for measurements of what is heard when.
    AudioOutput& audio() { return audioOutput; }

    void writeText(int stream, std::string_view utf8) override;
    bool keyWaiting() override;
    int readKey() override;
    bool graphicalDisplay() override { return graphical; }
    void showDisplay(DisplayMode mode) override;
    void frameBoundary() override;
    uint32_t refreshes() override { return refreshCounter.load(); }
    uint32_t biosTickOrigin() override { return tickOrigin; }
    int32_t refreshRateMilliHertz() override { return displayRefreshMilliHertz; }
    void startRefreshTimer(void (*callback)()) override { timerCallback.store(callback); }
    void stopRefreshTimer() override { timerCallback.store(nullptr); }
    std::vector<std::string> audioDevices() override;
    std::vector<std::string> audioOutputs() override;
    bool soundSetupDialog(SoundSettings& settings) override;
    bool openAudio(const SoundSettings& settings, std::string& error) override;
    void closeAudio() override { audioOutput.close(); }
    void startPlayer(ModulePlayer* player) override { audioOutput.startPlayer(player, refreshCounter.load()); }
    void stopPlayer() override { audioOutput.stopPlayer(); }
    HeardPosition heardPosition() override { return audioOutput.heard(); }

private:
    // The local time of day in BIOS ticks: the tick counter's origin.
    static uint32_t localTimeInTicks();
    void timerLoop();
    void windowLoop();
    void applyModeRequest();
    void handleEvent(const SDL_Event& event);
    void presentLatest();
    // The show's thread: copies display memory for the main thread.
    void handOffDisplay();
    // Copies the latest hand-off for the main thread; false when it was
    // shown already.
    bool takeLatest();
    bool frameWaiting();
    void terminalLoop();
    void openTerminalDisplay();
    void closeTerminalDisplay();
    void writeTo(int stream, std::string_view utf8);
    void wakeMain();
    void pushKeys(const std::vector<int>& codes);
    bool keysFromWindow() const;
    // Ends the program on the show's thread when the timer's callback ended it.
    void rethrowTimerEnd();

    bool graphical = false;
    // No graphical display, and standard output a terminal: the graphics
    // modes are drawn there.
    bool terminalPicture = false;
    bool videoStarted = false;
    bool audioStarted = false;
    uint32_t tickOrigin = 0;
    AudioOutput audioOutput;

    // The show's thread: what it has put on the screen.
    DisplayMode shownMode = DisplayMode::text;

    // Refresh clock (timer thread writes, everybody reads).
    std::thread timer;
    std::atomic<bool> timerStopping{false};
    std::atomic<uint32_t> refreshCounter{0};
    std::mutex clockMutex;
    std::condition_variable clockChanged;
    std::atomic<void (*)()> timerCallback{nullptr};
    std::atomic<bool> timerEnded{false};
    std::atomic<int> timerEndStatus{0};

    // Keys from the window.
    std::mutex keysMutex;
    std::condition_variable keysChanged;
    std::deque<int> windowKeys;

    // The hand-off of display memory from the show to the main thread.
    std::mutex handOffMutex;
    std::unique_ptr<DisplayMemory> handOff;
    uint64_t handOffSerial = 0;
    std::atomic<bool> wakePending{false};
    uint32_t wakeEvent = 0;

    // Requests of the show's thread to the main thread.
    std::mutex mainMutex;
    std::condition_variable mainChanged;
    DisplayMode requestedMode = DisplayMode::text;
    uint64_t modeRequests = 0;
    uint64_t modeRequestsApplied = 0;
    bool mainLoopRunning = false;
    bool showFinished = false;

    // Console text while the terminal shows a picture waits for its close.
    std::mutex writeMutex;
    bool holdingText = false;
    std::vector<std::pair<int, std::string>> heldText;

    // Main thread only.
    std::unique_ptr<DisplayWindow> window;
    std::unique_ptr<TerminalDisplay> terminalDisplay;
    std::unique_ptr<DisplayMemory> shownCopy;
    uint64_t shownSerial = 0;
};

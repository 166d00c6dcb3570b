// The real machine's threads and the show's calls into them: console text,
// keys from the terminal or the window, sound, the window loop and the
// terminal's picture. The refresh clock is in real_machine_clock.cpp, the
// hand-off of display memory to the main thread in real_machine_handoff.cpp.
#include "platform/real/real_machine.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/program.h"
#include "platform/real/terminal.h"
#include "platform/real/terminal_display.h"
#include "platform/real/window.h"
#include "platform/real/window_keys.h"
#include "platform/sound_setup.h"
#include "platform/video.h"

namespace {

// The terminal's picture is drawn at most 30 times a second, which a
// terminal over a remote link keeps up with; the show keeps its 70 Hz.
constexpr std::chrono::microseconds terminalDrawInterval{1000000 / 30};

bool isDisplayDriver(const char* driver) {
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace

RealMachine::RealMachine(bool wantDisplay) : handOff(std::make_unique<DisplayMemory>()) {
    tickOrigin = localTimeInTicks();
    // Ctrl+C ends the program (the terminal handlers restore the terminal)
    // instead of becoming a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without an X or Wayland display the only screen there can be is the
    // console's own (KMS/DRM); asking the others would only print warnings.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "kmsdrm");
    }
    if (wantDisplay && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        videoStarted = true;
        // SDL's offscreen and dummy drivers stand in for a missing display.
        graphical = isDisplayDriver(SDL_GetCurrentVideoDriver());
        if (graphical) wakeEvent = SDL_RegisterEvents(1);
        if (wakeEvent == static_cast<uint32_t>(-1)) graphical = false;
    }
    terminalPicture = wantDisplay && !graphical && terminalCanShowPictures();
    audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    timer = std::thread(&RealMachine::timerLoop, this);
}

RealMachine::~RealMachine() {
    timerStopping.store(true);
    timer.join();
    audioOutput.close();
    window.reset();
    if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---- console ------------------------------------------------------------------

void RealMachine::writeText(int stream, std::string_view utf8) {
    std::lock_guard<std::mutex> guard(writeMutex);
    // Text written while the terminal shows a picture would scribble over
    // it and vanish with the picture screen: it comes out after the close.
    if (holdingText) {
        heldText.emplace_back(stream, std::string(utf8));
        return;
    }
    writeTo(stream, utf8);
}

void RealMachine::writeTo(int stream, std::string_view utf8) {
    int fd = stream == 2 ? 2 : 1;
    while (!utf8.empty()) {
        ssize_t written = ::write(fd, utf8.data(), utf8.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        utf8.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool RealMachine::keysFromWindow() const {
    return graphical && shownMode != DisplayMode::text;
}

bool RealMachine::keyWaiting() {
    rethrowTimerEnd();
    if (!keysFromWindow()) return terminalKeyWaiting();
    std::lock_guard<std::mutex> guard(keysMutex);
    return !windowKeys.empty();
}

int RealMachine::readKey() {
    rethrowTimerEnd();
    if (!keysFromWindow()) return terminalReadKey();
    std::unique_lock<std::mutex> guard(keysMutex);
    keysChanged.wait(guard, [this] { return !windowKeys.empty() || timerEnded.load(); });
    if (windowKeys.empty()) {
        guard.unlock();
        rethrowTimerEnd();
        return 0;
    }
    int key = windowKeys.front();
    windowKeys.pop_front();
    return key;
}

void RealMachine::pushKeys(const std::vector<int>& codes) {
    if (codes.empty()) return;
    {
        std::lock_guard<std::mutex> guard(keysMutex);
        windowKeys.insert(windowKeys.end(), codes.begin(), codes.end());
    }
    keysChanged.notify_all();
}

// ---- sound ------------------------------------------------------------------------

std::vector<std::string> RealMachine::audioDevices() {
    if (!audioStarted || !audioOutput.driverIsSoundCard()) return {};
    return audioOutput.outputs();
}

std::vector<std::string> RealMachine::audioOutputs() {
    // SDL's disk or dummy driver, asked for by name, is offered here even
    // though detection does not count it as a card.
    if (!audioStarted) return {};
    return audioOutput.outputs();
}

bool RealMachine::soundSetupDialog(SoundSettings& settings) {
    return runSoundSetupDialog(*this, settings);
}

bool RealMachine::openAudio(const SoundSettings& settings, std::string& error) {
    std::vector<std::string> outputs = audioOutputs();
    if (settings.device < 0 || settings.device >= static_cast<int>(outputs.size())) {
        error = "no such output device";
        return false;
    }
    return audioOutput.open(outputs[settings.device], settings.mixingRate, settings.stereo, error);
}

// ---- the display ------------------------------------------------------------------------

void RealMachine::showDisplay(DisplayMode mode) {
    shownMode = mode;
    {
        std::lock_guard<std::mutex> guard(keysMutex);
        windowKeys.clear();
    }
    if (!graphical && !terminalPicture) return;
    std::unique_lock<std::mutex> guard(mainMutex);
    requestedMode = mode;
    const uint64_t request = ++modeRequests;
    guard.unlock();
    wakeMain();
    guard.lock();
    // The window or the terminal's picture opens or closes before the show
    // goes on.
    mainChanged.wait(guard, [&] { return !mainLoopRunning || modeRequestsApplied >= request; });
}

void RealMachine::wakeMain() {
    {
        std::lock_guard<std::mutex> guard(mainMutex);
    }
    mainChanged.notify_all();
    if (graphical && !wakePending.exchange(true)) {
        SDL_Event event{};
        event.type = wakeEvent;
        SDL_PushEvent(&event);
    }
}

void RealMachine::applyModeRequest() {
    DisplayMode mode;
    uint64_t request;
    {
        std::lock_guard<std::mutex> guard(mainMutex);
        if (modeRequestsApplied == modeRequests) return;
        mode = requestedMode;
        request = modeRequests;
    }
    if (terminalPicture) {
        if (mode == DisplayMode::text) {
            closeTerminalDisplay();
        } else if (!terminalDisplay) {
            openTerminalDisplay();
        }
    } else if (mode == DisplayMode::text) {
        window.reset();
    } else if (!window) {
        window = std::make_unique<DisplayWindow>();
        if (!window->ok()) {
            std::string message = std::string("demo: no window: ") + SDL_GetError() + "\n";
            writeText(2, message);
        }
        shownSerial = 0;
    }
    {
        std::lock_guard<std::mutex> guard(mainMutex);
        modeRequestsApplied = request;
    }
    mainChanged.notify_all();
}

void RealMachine::presentLatest() {
    if (takeLatest() && shownCopy->mode != DisplayMode::text) window->show(*shownCopy);
}

void RealMachine::handleEvent(const SDL_Event& event) {
    if (event.type == wakeEvent) return;
    switch (event.type) {
        case SDL_QUIT:
            // Closing the window is Escape.
            pushKeys({27});
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                pushKeys({27});
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                       event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                window->redraw();
            }
            break;
        case SDL_KEYDOWN: {
            SDL_Keycode key = event.key.keysym.sym;
            uint16_t modifiers = event.key.keysym.mod;
            MachineKey machineKey = machineKeyOf(key, modifiers);
            if (machineKey == MachineKey::toggleFullscreen) {
                if (event.key.repeat == 0) window->toggleFullscreen();
            } else if (machineKey == MachineKey::screenshot) {
                if (event.key.repeat == 0) {
                    std::string name = window->saveScreenshot();
                    if (name.empty()) writeText(2, "demo: screenshot not written\n");
                }
            } else {
                pushKeys(dosCodesOfKeyDown(key, modifiers));
            }
            break;
        }
        case SDL_TEXTINPUT:
            pushKeys(dosCodesOfText(event.text.text));
            break;
        default:
            break;
    }
}

void RealMachine::windowLoop() {
    for (;;) {
        applyModeRequest();
        if (!window) {
            // No window: nothing to draw and no events to wait for.
            std::unique_lock<std::mutex> guard(mainMutex);
            mainChanged.wait(guard, [&] { return showFinished || modeRequests != modeRequestsApplied; });
            if (showFinished && modeRequests == modeRequestsApplied) break;
            continue;
        }
        {
            std::lock_guard<std::mutex> guard(mainMutex);
            if (showFinished) break;
        }
        SDL_Event event;
        // Sleeps until an event or the show's next frame; the timeout only
        // guards against a lost wake-up.
        if (SDL_WaitEventTimeout(&event, 200) != 0) {
            wakePending.store(false);
            handleEvent(event);
            while (SDL_PollEvent(&event) != 0) handleEvent(event);
        }
        if (window && window->ok()) presentLatest();
    }
}

// ---- the terminal's picture ---------------------------------------------------------------

void RealMachine::openTerminalDisplay() {
    TerminalColours colours =
        terminalColoursOf(std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("NO_COLOR"));
    std::lock_guard<std::mutex> guard(writeMutex);
    terminalDisplay = std::make_unique<TerminalDisplay>(colours);
    holdingText = true;
    shownSerial = 0;
}

void RealMachine::closeTerminalDisplay() {
    std::lock_guard<std::mutex> guard(writeMutex);
    // Leaves the picture screen: the normal screen comes back as it was, the
    // cursor at the start of the line after the last text.
    terminalDisplay.reset();
    holdingText = false;
    for (const auto& [stream, text] : heldText) writeTo(stream, text);
    heldText.clear();
}

void RealMachine::terminalLoop() {
    using SteadyClock = std::chrono::steady_clock;
    SteadyClock::time_point nextDraw = SteadyClock::now();
    for (;;) {
        applyModeRequest();
        std::unique_lock<std::mutex> guard(mainMutex);
        auto requestOrEnd = [&] { return showFinished || modeRequests != modeRequestsApplied; };
        if (showFinished && modeRequests == modeRequestsApplied) break;
        if (!terminalDisplay) {
            mainChanged.wait(guard, requestOrEnd);
            continue;
        }
        if (SteadyClock::now() < nextDraw) {
            mainChanged.wait_until(guard, nextDraw, requestOrEnd);
            continue;
        }
        if (!terminalDisplay->readyForMore()) {
            // Its answer comes in with the keys on the show's thread.
            mainChanged.wait_for(guard, std::chrono::milliseconds(4), requestOrEnd);
            continue;
        }
        // A new picture, or (polled, as its signal wakes nobody) a resize.
        mainChanged.wait_for(guard, std::chrono::milliseconds(100), [&] { return requestOrEnd() || frameWaiting(); });
        if (requestOrEnd()) continue;
        guard.unlock();
        SteadyClock::time_point start = SteadyClock::now();
        if (takeLatest()) {
            // Blocks while the terminal is slow to take it; the show's
            // thread only ever waits for the copy above.
            terminalDisplay->show(*shownCopy);
            nextDraw = start + terminalDrawInterval;
        } else {
            terminalDisplay->redrawIfChanged();
        }
    }
}

int RealMachine::run(const std::function<int()>& show) {
    int status = 0;
    {
        std::lock_guard<std::mutex> guard(mainMutex);
        mainLoopRunning = graphical || terminalPicture;
        showFinished = false;
    }
    shownCopy = std::make_unique<DisplayMemory>();
    std::thread showThread([&] {
        status = show();
        {
            std::lock_guard<std::mutex> guard(mainMutex);
            showFinished = true;
        }
        wakeMain();
    });
    if (graphical) {
        windowLoop();
    } else if (terminalPicture) {
        terminalLoop();
    }
    showThread.join();
    {
        std::lock_guard<std::mutex> guard(mainMutex);
        mainLoopRunning = false;
    }
    window.reset();
    // A show that ended in a graphics mode (an error) leaves the picture here.
    closeTerminalDisplay();
    return status;
}

int runOnRealMachine(const std::function<int()>& show) {
    terminalAttach();
    int status;
    {
        RealMachine machine;
        installMachine(&machine);
        status = machine.run(show);
    }
    terminalRestore();
    SDL_Quit();
    return status;
}

// The web machine: canvas, keys, clock and console through small JavaScript
// helpers on the page (index.html defines window.qubox).
#include "platform/web/web_machine.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/module_player.h"
#include "platform/sound_kit.h"
#include "platform/sound_setup.h"
#include "platform/video.h"
#include "platform/web/web_clock.h"

// clang-format off
EM_JS(void, webWriteText, (int stream, const char* text, int length), {
    window.qubox.write(stream, UTF8ToString(text, length));
});
EM_JS(void, webShowPicture, (const uint32_t* rgba), {
    window.qubox.picture(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
});
EM_JS(void, webShowMode, (int graphics), {
    window.qubox.mode(graphics !== 0);
});
// A benchmark's record of each frame's work (window.quboxFrameWork, an array
// only a benchmark sets): the running part, the milliseconds and the
// refresh the frame was finished in.
EM_JS(void, webNoteFrameWork, (double milliseconds, uint32_t refresh), {
    const log = window.quboxFrameWork;
    if (log) log.push([Module['_webRunningPart'] ? Module['_webRunningPart']() : -1, milliseconds, refresh >>> 0]);
});
EM_JS(double, webSecondsSinceMidnight, (), {
    const now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
});
// clang-format on

WebMachine::WebMachine() : picture(displayWidth * displayHeight) {
    originMs = emscripten_get_now();
    // The BIOS counts 18.2065 ticks a second since midnight.
    tickOrigin = static_cast<uint32_t>(webSecondsSinceMidnight() * 18.2065);
}

void WebMachine::pushKeys(const std::vector<int>& codes) {
    keys.insert(keys.end(), codes.begin(), codes.end());
}

void WebMachine::writeText(int stream, std::string_view utf8) {
    webWriteText(stream, utf8.data(), static_cast<int>(utf8.size()));
}

uint32_t WebMachine::refreshes() {
    return webRefreshesAt(emscripten_get_now() - originMs);
}

int32_t WebMachine::refreshRateMilliHertz() {
    return displayRefreshMilliHertz;
}

int WebMachine::readKey() {
    // Waits a refresh at a time, the page's events arriving in between.
    while (keys.empty()) {
        if (shownMode != DisplayMode::text) showPicture();
        waitForRefresh(refreshes() + 1);
    }
    int code = keys.front();
    keys.pop_front();
    return code;
}

void WebMachine::showDisplay(DisplayMode mode) {
    shownMode = mode;
    // The first frame of a mode is measured from here, without the loading
    // before it.
    workStartMs = emscripten_get_now();
    webShowMode(mode != DisplayMode::text ? 1 : 0);
}

void WebMachine::showPicture() {
    displayPicture(picture.data());
    // 0x00RRGGBB to the canvas's bytes red, green, blue, alpha.
    for (uint32_t& p : picture) p = 0xFF000000u | ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
    webShowPicture(picture.data());
}

void WebMachine::frameBoundary() {
    showPicture();
    // The work since the previous boundary's wait ended: the show's frame,
    // the machine's picture, the music and the timer brought up to date.
    uint32_t now = refreshes();
    if (workStartMs >= 0.0) webNoteFrameWork(emscripten_get_now() - workStartMs, now);
    waitForRefresh(now + 1);
}

void WebMachine::waitForRefresh(uint32_t refresh) {
    double wait = webRefreshStartMs(refresh) - (emscripten_get_now() - originMs);
    // Always yield, so that the page draws and its events come in.
    emscripten_sleep(static_cast<unsigned>(std::max(0.0, wait) + 0.999));
    workStartMs = emscripten_get_now();
    catchUp();
}

void WebMachine::catchUp() {
    uint32_t now = refreshes();
    // Through the output, the music is rendered ahead of the speaker;
    // without it, the music of the refreshes passed is rendered and dropped:
    // it is timed by the clock in silence.
    if (audio.isOpen()) {
        audio.update();
    } else if (player != nullptr) {
        uint64_t target = uint64_t{now - playerStart} * static_cast<uint64_t>(rate) * 1000u / displayRefreshMilliHertz;
        if (target > samplesRendered) {
            auto frames = static_cast<std::size_t>(target - samplesRendered);
            audioScratch.resize(frames * (stereo ? 2 : 1));
            player->render(audioScratch.data(), frames);
            samplesRendered = target;
        }
    }
    while (timerRefreshes < now) {
        ++timerRefreshes;
        if (timerCallback != nullptr) timerCallback();
    }
}

void WebMachine::startRefreshTimer(void (*callback)()) {
    timerCallback = callback;
    timerRefreshes = refreshes();
}

std::vector<std::string> WebMachine::audioOutputs() {
    if (!WebAudioOutput::supported()) return {};
    return {"Web Audio output"};
}

bool WebMachine::soundSetupDialog(SoundSettings& settings) {
    bool confirmed = runSoundSetupDialog(*this, settings);
    audio.done(confirmed && settings.device >= 0);
    return confirmed;
}

void WebMachine::soundSetupShows(const SoundSettings& settings) {
    // The confirming gesture starts the browser's audio at the rate shown,
    // or none when "No sound" is.
    audio.offer(settings.device >= 0 ? settings.mixingRate : 0);
}

bool WebMachine::openAudio(const SoundSettings& settings, std::string& error) {
    rate = settings.mixingRate;
    stereo = settings.stereo;
    if (settings.device != 0) {
        error = "no such output";
        return false;
    }
    return audio.open(settings.mixingRate, settings.stereo, error);
}

void WebMachine::startPlayer(ModulePlayer* module) {
    player = module;
    playerStart = refreshes();
    samplesRendered = 0;
    if (audio.isOpen()) audio.startPlayer(module);
}

void WebMachine::stopPlayer() {
    player = nullptr;
    audio.stopPlayer();
}

HeardPosition WebMachine::heardPosition() {
    if (player == nullptr) return {};
    if (audio.isOpen()) return audio.heard();
    return player->position();
}

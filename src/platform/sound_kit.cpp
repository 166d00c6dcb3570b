// The sound kit over the installed machine's audio output and refresh timer,
// with modules rendered by ModulePlayer.
#include "platform/sound_kit.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/module_player.h"

namespace {

// All kit state is one value, so resetSoundKit and soundClose restore the defaults by assignment.
// soundStartUp sets started, card detection or the dialog sets configured, and soundInit sets
// initialised; most calls fail until the flag they need is set.
struct KitState {
    bool started = false;
    bool initialised = false;
    bool configured = false;
    SoundSettings settings;
    int lastError = soundOk;
    std::string outputError;
    // The kit owns every loaded module. A SoundModule handle is the raw pointer into this list and
    // stays valid until soundFreeModule, or the reset in soundClose, destroys it.
    std::vector<std::unique_ptr<ModulePlayer>> modules;
    // At most one module plays; null when none does.
    ModulePlayer* playing = nullptr;
    bool timerInstalled = false;
    // Up to three callbacks, called in order on each tick; null entries are skipped.
    RefreshCallback callbacks[3] = {};
};

KitState kit;

// The refresh callbacks run on the machine's timer, which may be a thread of
// its own; every kit operation holds this lock so that the callbacks and the
// show's own kit calls never overlap. Recursive: a callback calls the kit.
std::recursive_mutex kitLock;

using KitGuard = std::lock_guard<std::recursive_mutex>;

// Handed to the machine's refresh timer. Holding the lock makes a tick wait for any kit call in
// progress, and the other way round.
void fireCallbacks() {
    KitGuard guard(kitLock);
    // A tick already under way when the callbacks were removed calls nothing.
    if (!kit.timerInstalled) return;
    for (RefreshCallback callback : kit.callbacks) {
        if (callback != nullptr) callback();
    }
}

// Records the code and returns false, so callers can write return fail(code).
bool fail(int code) {
    kit.lastError = code;
    return false;
}

// Checks that a handle came from soundLoadModule and has not been freed before the handle reaches
// the machine.
bool owns(SoundModule module) {
    for (const auto& owned : kit.modules) {
        if (owned.get() == module) return true;
    }
    return false;
}

}  // namespace

void resetSoundKit() {
    KitGuard guard(kitLock);
    // Only kit state is reset; nothing is stopped or closed on the machine.
    kit = KitState{};
}

bool soundStartUp() {
    KitGuard guard(kitLock);
    kit.started = true;
    // Clears an error left by an earlier run.
    kit.lastError = soundOk;
    return true;
}

bool soundDetectCard() {
    KitGuard guard(kitLock);
    if (!kit.started) return fail(soundErrorNotStarted);
    std::vector<std::string> devices = currentMachine().audioDevices();
    // With no audio devices nothing is configured here, and lastError is left as it was.
    if (devices.empty()) return false;
    kit.settings = SoundSettings{};
    // Detection takes the default settings on the first device.
    kit.settings.device = 0;
    kit.configured = true;
    return true;
}

bool soundSetupDialog() {
    KitGuard guard(kitLock);
    if (!kit.started) return fail(soundErrorNotStarted);
    // The dialog edits a copy, so leaving it keeps the previous settings.
    SoundSettings chosen = kit.settings;
    if (!currentMachine().soundSetupDialog(chosen)) {
        // Leaving the dialog is not an error. False together with soundOk lets the caller tell a
        // cancel from a failure through soundLastError.
        kit.lastError = soundOk;
        return false;
    }
    kit.settings = chosen;
    kit.configured = true;
    return true;
}

int32_t soundMeasureRefreshRate() {
    // Reads only the machine and touches no kit state, so it takes no lock.
    return currentMachine().refreshRateMilliHertz();
}

bool soundInit() {
    KitGuard guard(kitLock);
    if (!kit.started) return fail(soundErrorNotStarted);
    // Without detection or the dialog, soundInit runs with default settings and device -1, and no
    // audio output is opened.
    if (!kit.configured) {
        kit.settings = SoundSettings{};
        kit.settings.device = -1;
    }
    if (kit.settings.device >= 0) {
        if (!currentMachine().openAudio(kit.settings, kit.outputError)) return fail(soundErrorOutputFailed);
    }
    // A negative device still counts as initialised: modules load and play with no output opened.
    kit.initialised = true;
    return true;
}

SoundModule soundLoadModule(const char* fileName) {
    KitGuard guard(kitLock);
    if (!kit.initialised) {
        fail(soundErrorNotInitialised);
        return nullptr;
    }
    std::string error;
    std::unique_ptr<ModulePlayer> player = ModulePlayer::load(fileName, error);
    if (!player) {
        // The loader's error text chooses the code. Open failures and oversized files have their
        // own codes; anything else is an invalid module.
        fail(error == moduleErrorOpen       ? soundErrorFileOpen
             : error == moduleErrorTooLarge ? soundErrorFileTooLarge
                                            : soundErrorInvalidModule);
        return nullptr;
    }
    // Each player gets the kit's mixing rate, stereo and interpolation only here, at load time, so
    // settings changed later do not reach modules already loaded.
    player->configure(kit.settings.mixingRate, kit.settings.stereo, kit.settings.interpolation);
    kit.modules.push_back(std::move(player));
    return kit.modules.back().get();
}

bool soundSetRefreshCallbacks(int32_t milliHertz, bool displaySync, RefreshCallback first,
                              RefreshCallback second, RefreshCallback third) {
    KitGuard guard(kitLock);
    if (!kit.initialised) return fail(soundErrorNotInitialised);
    // A zero or negative rate fails with soundErrorTimer.
    if (milliHertz <= 0) return fail(soundErrorTimer);
    kit.callbacks[0] = first;
    kit.callbacks[1] = second;
    kit.callbacks[2] = third;
    // The flag is set before the timer starts, so the first tick already finds the callbacks
    // installed.
    kit.timerInstalled = true;
    currentMachine().startRefreshTimer(fireCallbacks);
    return true;
}

bool soundPlayModule(SoundModule module, int extraChannels) {
    KitGuard guard(kitLock);
    if (!kit.initialised) return fail(soundErrorNotInitialised);
    if (!owns(module)) return fail(soundErrorBadModule);
    // Starting another module first stops the one playing, since only one plays at a time.
    if (kit.playing != nullptr) currentMachine().stopPlayer();
    kit.playing = module;
    currentMachine().startPlayer(module);
    return true;
}

bool soundGetPlayStatus(PlayStatus* status) {
    KitGuard guard(kitLock);
    if (!kit.initialised) return fail(soundErrorNotInitialised);
    // With nothing playing, position, pattern and row are those of a default HeardPosition;
    // syncValue is always 0.
    HeardPosition heard = kit.playing != nullptr ? currentMachine().heardPosition() : HeardPosition{};
    status->position = heard.position;
    status->pattern = heard.pattern;
    status->row = heard.row;
    status->syncValue = 0;
    return true;
}

bool soundStopModule(SoundModule module) {
    KitGuard guard(kitLock);
    if (!kit.initialised) return fail(soundErrorNotInitialised);
    // Only the module currently playing can be stopped. Stopping another handle, or stopping when
    // none plays, fails.
    if (kit.playing == nullptr || kit.playing != module) return fail(soundErrorNotPlaying);
    currentMachine().stopPlayer();
    kit.playing = nullptr;
    return true;
}

bool soundFreeModule(SoundModule module) {
    KitGuard guard(kitLock);
    if (!kit.initialised) return fail(soundErrorNotInitialised);
    for (auto it = kit.modules.begin(); it != kit.modules.end(); ++it) {
        if (it->get() == module) {
            // The player is stopped before erase destroys it, so the machine is never left playing
            // a freed module.
            if (kit.playing == module) {
                currentMachine().stopPlayer();
                kit.playing = nullptr;
            }
            kit.modules.erase(it);
            return true;
        }
    }
    return fail(soundErrorBadModule);
}

bool soundRemoveRefreshCallbacks() {
    KitGuard guard(kitLock);
    if (!kit.initialised) return fail(soundErrorNotInitialised);
    // The callbacks stay stored and only the timer stops. From then on fireCallbacks does nothing,
    // even for a tick already waiting on the lock.
    if (kit.timerInstalled) currentMachine().stopRefreshTimer();
    kit.timerInstalled = false;
    return true;
}

// Works in any state, with no started or initialised check, and undoes things in reverse order:
// player, then timer, then audio.
bool soundClose() {
    KitGuard guard(kitLock);
    Machine& machine = currentMachine();
    if (kit.playing != nullptr) machine.stopPlayer();
    if (kit.timerInstalled) machine.stopRefreshTimer();
    // Audio was opened only when soundInit succeeded with a device, so only then is it closed.
    if (kit.initialised && kit.settings.device >= 0) machine.closeAudio();
    // The last error survives the reset, so it can still be read after closing.
    int lastError = kit.lastError;
    kit = KitState{};
    kit.lastError = lastError;
    return true;
}

int soundLastError() {
    KitGuard guard(kitLock);
    return kit.lastError;
}

const char* soundErrorMessage(int code) {
    KitGuard guard(kitLock);
    // Indexed by SoundError, so the order of the texts must match the enum.
    static const char* const messages[soundErrorCount] = {
        "OK",
        "Sound system not started",
        "Sound system not initialized",
        "Unable to open sound output",
        "Unable to open file",
        "Invalid module file",
        "Module is not playing",
        "Invalid module handle",
        "Unable to install timer",
        "Module file too large",
    };
    if (code == soundErrorOutputFailed && !kit.outputError.empty()) {
        // The joined text lives in one static string, so the returned pointer stays valid only
        // until the next call that builds it.
        static std::string text;
        text = std::string(messages[code]) + ": " + kit.outputError;
        return text.c_str();
    }
    // Codes outside the enum's range get a fixed text.
    return code >= 0 && code < soundErrorCount ? messages[code] : "Undefined error";
}

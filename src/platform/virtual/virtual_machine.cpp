// The deterministic virtual machine.
#include "platform/virtual/virtual_machine.h"

#include <algorithm>

#include "platform/module_player.h"
#include "platform/sound_kit.h"
#include "platform/sound_setup.h"
#include "platform/video.h"

namespace {
// The emulated display refreshes at 70.086 Hz whatever the measurement
// answers (a machine may report the rate as not measurable).
}  // namespace

VirtualMachine::VirtualMachine(VirtualMachineOptions chosen) : options(std::move(chosen)) {
    pendingKeys = options.keys;
    std::stable_sort(pendingKeys.begin(), pendingKeys.end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.refresh < b.refresh; });
}

void VirtualMachine::writeText(int stream, std::string_view utf8) {
    (stream == 2 ? errText : outText).append(utf8);
    if (onText) onText(stream, utf8);
}

bool VirtualMachine::keyWaiting() {
    return nextKey < pendingKeys.size() && pendingKeys[nextKey].refresh <= refresh;
}

int VirtualMachine::readKey() {
    if (nextKey >= pendingKeys.size()) return 0;  // end of input
    if (shownMode != DisplayMode::text) {
        // In graphics the time passes while the user has not pressed it yet.
        while (pendingKeys[nextKey].refresh > refresh) frameBoundary();
    }
    return pendingKeys[nextKey++].code;
}

void VirtualMachine::frameBoundary() {
    if (onRefresh) onRefresh(refresh, displayMemory());
    ++refresh;

    // The audio of the refresh that just began: mixing rate x 1000 / 70086
    // samples per refresh, with the fractions carried.
    uint64_t target = uint64_t{refresh} * static_cast<uint64_t>(rate) * 1000u / displayRefreshMilliHertz;
    auto frames = static_cast<std::size_t>(target - samplesRendered);
    samplesRendered = target;
    audioBuffer.assign(frames * channels(), 0);
    if (ahead) {
        ahead->take(audioBuffer.data(), frames);
    } else if (player != nullptr) {
        player->render(audioBuffer.data(), frames);
    }
    if (!audioOpen) std::fill(audioBuffer.begin(), audioBuffer.end(), int16_t{0});
    if (onAudio) onAudio(audioBuffer.data(), frames, channels());

    if (timerCallback != nullptr) timerCallback();
}

std::vector<std::string> VirtualMachine::audioDevices() {
    if (!options.soundCard) return {};
    return {"Virtual sound card"};
}

bool VirtualMachine::soundSetupDialog(SoundSettings& settings) {
    return runSoundSetupDialog(*this, settings);
}

bool VirtualMachine::openAudio(const SoundSettings& settings, std::string& error) {
    if (options.audioOpenFails) {
        error = "no audio device";
        return false;
    }
    rate = settings.mixingRate;
    stereo = settings.stereo;
    audioOpen = true;
    return true;
}

void VirtualMachine::startPlayer(ModulePlayer* module) {
    stopPlayer();
    player = module;
    if (options.musicAhead && player != nullptr) {
        ahead = std::make_unique<MusicAhead>(*player, refresh, samplesRendered, rate, channels());
    }
}

void VirtualMachine::stopPlayer() {
    ahead.reset();
    player = nullptr;
}

HeardPosition VirtualMachine::heardPosition() {
    if (player == nullptr) return {};
    if (ahead) return ahead->heard();
    return player->position();
}

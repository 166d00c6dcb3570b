// SDL audio device fed from the module player, with position markers every
// 128 frames, and the silent rendering of "No sound".
#include "platform/real/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/module_player.h"
#include "platform/sound_kit.h"

namespace {

bool isSoundCardDriver(const char* driver) {
    if (driver == nullptr) return false;
    return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "disk") != 0;
}

// About 23 ms of sound per block: small enough to follow the music closely,
// large enough not to stutter.
Uint16 blockFrames(int rate) {
    Uint16 frames = 256;
    while (frames < 4096 && frames * 43 < rate) frames = static_cast<Uint16>(frames * 2);
    return frames;
}

}  // namespace

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

AudioOutput::AudioOutput() = default;

AudioOutput::~AudioOutput() {
    close();
}

bool AudioOutput::driverIsSoundCard() const {
    return isSoundCardDriver(SDL_GetCurrentAudioDriver());
}

std::vector<std::string> AudioOutput::outputs() const {
    std::vector<std::string> names;
    if (SDL_GetCurrentAudioDriver() == nullptr) return names;
    int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        if (name != nullptr) names.emplace_back(name);
    }
    return names;
}

bool AudioOutput::open(const std::string& name, int mixingRate, bool stereo, std::string& error) {
    close();
    if (SDL_GetCurrentAudioDriver() == nullptr) {
        error = "no audio driver";
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = mixingRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(stereo ? 2 : 1);
    wanted.samples = blockFrames(mixingRate);
    wanted.callback = &AudioOutput::feed;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the
    // player renders exactly at the chosen rate and layout.
    SDL_AudioDeviceID opened = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &wanted, &obtained, 0);
    if (opened == 0) {
        error = SDL_GetError();
        return false;
    }
    rate = mixingRate;
    channels = stereo ? 2 : 1;
    // A block handed over is heard after the one the device is still
    // playing; the disk and dummy drivers consume each block at once.
    latencyFrames = driverIsSoundCard() ? obtained.samples : 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        samplesFed = 0;
        lastBlockTime = steadyNanoseconds();
        lastBlockStart = 0;
    }
    device.store(opened);
    SDL_PauseAudioDevice(opened, 0);
    return true;
}

void AudioOutput::close() {
    // Not under the lock: closing waits for the device's thread, which may
    // be waiting for the lock in feed().
    SDL_AudioDeviceID open = device.exchange(0);
    if (open != 0) SDL_CloseAudioDevice(open);
}

void AudioOutput::startPlayer(ModulePlayer* module, uint32_t refreshNow) {
    std::lock_guard<std::mutex> guard(lock);
    player = module;
    markerCount = 0;
    silentStartRefresh = refreshNow;
    silentRendered = 0;
}

void AudioOutput::stopPlayer() {
    std::lock_guard<std::mutex> guard(lock);
    player = nullptr;
    markerCount = 0;
}

void AudioOutput::refresh(uint32_t refreshNow) {
    if (device != 0) return;
    std::lock_guard<std::mutex> guard(lock);
    if (player == nullptr) return;
    int64_t refreshes = static_cast<int64_t>(refreshNow - silentStartRefresh);
    int64_t target = refreshes * player->mixingRate() * 1000 / displayRefreshMilliHertz;
    auto frames = static_cast<std::size_t>(std::max<int64_t>(0, target - silentRendered));
    silentRendered = target;
    silentBuffer.resize(frames * static_cast<std::size_t>(player->channels()));
    if (frames > 0) player->render(silentBuffer.data(), frames);
}

HeardPosition AudioOutput::heard() {
    int64_t now = steadyNanoseconds();
    std::lock_guard<std::mutex> guard(lock);
    if (player == nullptr) return {};
    if (device == 0) return player->position();
    // The sample leaving the speaker: the start of the last block asked for,
    // moved on by the time since then, less what waits in the device.
    int64_t heardSample = lastBlockStart + (now - lastBlockTime) * rate / 1000000000 - latencyFrames;
    heardSample = std::min(heardSample, samplesFed - 1 - latencyFrames);
    std::size_t kept = std::min(markerCount, markers.size());
    for (std::size_t i = 0; i < kept; ++i) {
        const Marker& marker = markers[(markerCount - 1 - i) % markers.size()];
        if (marker.sample <= heardSample) return marker.position;
    }
    // The music has not reached the speaker yet.
    return {};
}

void AudioOutput::pushMarker(int64_t sample, const HeardPosition& position) {
    markers[markerCount % markers.size()] = Marker{sample, position};
    ++markerCount;
}

void AudioOutput::feed(void* self, Uint8* stream, int length) {
    auto* output = static_cast<AudioOutput*>(self);
    int frames = length / static_cast<int>(sizeof(int16_t)) / output->channels;
    output->fill(reinterpret_cast<int16_t*>(stream), frames);
}

void AudioOutput::fill(int16_t* out, int frames) {
    int64_t now = steadyNanoseconds();
    std::lock_guard<std::mutex> guard(lock);
    int64_t first = samplesFed;
    if (player == nullptr) {
        std::memset(out, 0, sizeof(int16_t) * static_cast<std::size_t>(frames) * channels);
    } else {
        renderMarked(*player, out, static_cast<std::size_t>(frames), first,
                     [this](int64_t sample, const HeardPosition& position) { pushMarker(sample, position); });
    }
    samplesFed = first + frames;
    lastBlockTime = now;
    lastBlockStart = first;
    if (onBlock) onBlock(AudioBlock{now, first, frames, out, channels});
}

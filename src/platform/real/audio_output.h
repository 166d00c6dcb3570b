// The real machine's sound output: a module played through an SDL audio
// device, or, without one, rendered in silence in step with the refresh
// clock. Answers which order position and row is being heard now, from
// markers kept per rendered block and the device's latency.
#pragma once

#include <SDL_audio.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/machine.h"

class ModulePlayer;

// One block the device asked for: when (steady clock, nanoseconds), from
// which sample on, how many frames, and the samples themselves.
struct AudioBlock {
    int64_t time;
    int64_t firstSample;
    int frames;
    const int16_t* samples;
    int channels;
};

class AudioOutput {
public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Whether SDL's audio driver is a sound card (not its dummy or disk
    // driver).
    bool driverIsSoundCard() const;
    // The output devices of SDL's audio driver.
    std::vector<std::string> outputs() const;

    bool open(const std::string& device, int mixingRate, bool stereo, std::string& error);
    void close();

    // Starts playing the player (through the device when one is open, else
    // silently on refresh()); refreshNow is the clock's refresh count.
    void startPlayer(ModulePlayer* player, uint32_t refreshNow);
    void stopPlayer();
    // Once per refresh on the timer: without a device, renders the samples
    // of the refresh that just ended (mixing rate x 1000 / 70086 per refresh,
    // fractions carried) so the module's clock goes on in silence.
    void refresh(uint32_t refreshNow);
    // The position and row at the sample leaving the speaker now.
    HeardPosition heard();

    // Called from the device's thread with every block (measurements).
    std::function<void(const AudioBlock&)> onBlock;

private:
    struct Marker {
        int64_t sample;
        HeardPosition position;
    };
    static void feed(void* self, Uint8* stream, int length);
    void fill(int16_t* out, int frames);
    void pushMarker(int64_t sample, const HeardPosition& position);

    std::atomic<SDL_AudioDeviceID> device{0};
    int rate = 44100;
    int channels = 2;
    int latencyFrames = 0;

    std::mutex lock;  // everything below
    ModulePlayer* player = nullptr;
    int64_t samplesFed = 0;        // frames handed to the device so far
    int64_t lastBlockTime = 0;     // when the device last asked
    int64_t lastBlockStart = 0;
    uint32_t silentStartRefresh = 0;
    int64_t silentRendered = 0;
    std::vector<int16_t> silentBuffer;
    std::array<Marker, 2048> markers{};
    std::size_t markerCount = 0;  // markers pushed since the player started
};

// Steady clock in nanoseconds.
int64_t steadyNanoseconds();

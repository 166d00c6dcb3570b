// The music of the virtual machine rendered on a thread of its own, a few
// refreshes ahead of the show: per refresh the samples the machine would
// render at that frame boundary and the position heard after them. The
// machine takes them in refresh order, so its sound and its clock are
// exactly those of rendering at each boundary; only the waiting is shared
// out between two processors.
//
// While it runs, the thread alone uses the module. Stopping it discards what
// was rendered ahead, so the module has then advanced up to a ring's worth of
// refreshes past the stop: the machine that uses it plays each module once
// (as the show does).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/machine.h"

class ModulePlayer;

class MusicAhead {
public:
    // Starts rendering the refreshes after refresh `current`, whose sample
    // count (at rate, per the display's refresh rate) is samplesRendered;
    // channels per frame as the machine mixes.
    MusicAhead(ModulePlayer& player, uint32_t current, uint64_t samplesRendered, int rate, int channels);
    ~MusicAhead();
    MusicAhead(const MusicAhead&) = delete;
    MusicAhead& operator=(const MusicAhead&) = delete;

    // The next refresh's frames of samples copied into out (frames x
    // channels, which must be the count rendered); waits for them.
    void take(int16_t* out, std::size_t frames);
    // The position heard after the refreshes taken so far (the one before
    // any render at first).
    HeardPosition heard() const { return lastHeard; }

private:
    struct Rendered {
        std::vector<int16_t> samples;
        std::size_t frames = 0;
        HeardPosition heard;
    };

    void renderAhead();

    ModulePlayer& player;
    const uint32_t firstRefresh;
    const uint64_t firstSamples;
    const int rate;
    const int channels;
    HeardPosition lastHeard;
    std::vector<Rendered> ring;

    std::mutex mutex;
    std::condition_variable rendererWakes;
    std::condition_variable takerWakes;
    uint64_t rendered = 0;  // refreshes rendered and taken, counted from the start
    uint64_t taken = 0;
    bool stopping = false;
    bool rendererWaiting = false;
    bool takerWaiting = false;
    std::thread renderer;  // last: it uses everything above
};

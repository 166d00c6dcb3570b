// Music rendered ahead: a ring of refreshes, the renderer woken when half of
// it is free again, the machine only when it waits for a refresh.
#include "platform/virtual/music_ahead.h"

#include <algorithm>
#include <cstring>

#include "platform/module_player.h"

namespace {

constexpr std::size_t ringRefreshes = 16;

}  // namespace

MusicAhead::MusicAhead(ModulePlayer& player, uint32_t current, uint64_t samplesRendered, int rate, int channels)
    : player(player),
      firstRefresh(current),
      firstSamples(samplesRendered),
      rate(rate),
      channels(channels),
      lastHeard(player.position()),
      ring(ringRefreshes) {
    renderer = std::thread([this] { renderAhead(); });
}

MusicAhead::~MusicAhead() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    rendererWakes.notify_one();
    renderer.join();
}

void MusicAhead::renderAhead() {
    uint64_t samples = firstSamples;
    for (uint64_t n = 1;; ++n) {
        {
            std::unique_lock lock(mutex);
            if (rendered - taken == ring.size() && !stopping) {
                rendererWaiting = true;
                rendererWakes.wait(lock, [&] { return rendered - taken <= ring.size() / 2 || stopping; });
                rendererWaiting = false;
            }
            if (stopping) return;
        }
        // The same sample count as the machine's frame boundary: refresh
        // x rate x 1000 / refresh rate, the fractions carried.
        const uint64_t target = (uint64_t{firstRefresh} + n) * static_cast<uint64_t>(rate) * 1000u /
                                displayRefreshMilliHertz;
        Rendered& slot = ring[(n - 1) % ring.size()];
        slot.frames = static_cast<std::size_t>(target - samples);
        samples = target;
        slot.samples.assign(slot.frames * static_cast<std::size_t>(channels), 0);
        player.render(slot.samples.data(), slot.frames);
        slot.heard = player.position();
        bool wake;
        {
            std::lock_guard lock(mutex);
            ++rendered;
            wake = takerWaiting;
        }
        if (wake) takerWakes.notify_one();
    }
}

void MusicAhead::take(int16_t* out, std::size_t frames) {
    std::unique_lock lock(mutex);
    if (rendered == taken) {
        takerWaiting = true;
        takerWakes.wait(lock, [&] { return rendered > taken; });
        takerWaiting = false;
    }
    const Rendered& slot = ring[taken % ring.size()];
    lock.unlock();
    // Both sides count the same samples per refresh; the copy is bounded by
    // both all the same.
    const std::size_t count = std::min(frames, slot.frames) * static_cast<std::size_t>(channels);
    std::memcpy(out, slot.samples.data(), count * sizeof(int16_t));
    lastHeard = slot.heard;
    lock.lock();
    ++taken;
    const bool wake = rendererWaiting && rendered - taken <= ring.size() / 2;
    lock.unlock();
    if (wake) rendererWakes.notify_one();
}

// The hand-over of shown refreshes from the show's thread to the thread that
// writes them (hash and trace line, PNG, video pipe): a ring of a few
// pictures, so the show draws the next refresh while the last one is written,
// and waits when the writer falls behind.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

struct ShownRefresh {
    uint32_t number = 0;
    int32_t part = 0;
    int32_t refreshCount = 0;
    int32_t position = 0;
    int32_t row = 0;
    std::vector<uint32_t> picture;  // 320 x 200, 0x00RRGGBB
};

class RefreshQueue {
public:
    explicit RefreshQueue(std::size_t slots, std::size_t pixels) : ring(slots) {
        for (ShownRefresh& slot : ring) slot.picture.resize(pixels);
    }

    // The show's side: a free slot to fill (waits while every slot is
    // taken), then handed over.
    ShownRefresh& slotToFill() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return filled - taken < ring.size(); });
        return ring[filled % ring.size()];
    }
    void handOver() {
        {
            std::lock_guard lock(mutex);
            ++filled;
        }
        changed.notify_all();
    }
    // No more refreshes come.
    void close() {
        {
            std::lock_guard lock(mutex);
            closed = true;
        }
        changed.notify_all();
    }

    // The writer's side: the oldest refresh not yet written (waits for one),
    // or nullptr once the queue is closed and empty; then released.
    const ShownRefresh* next() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return filled > taken || closed; });
        return filled > taken ? &ring[taken % ring.size()] : nullptr;
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            ++taken;
        }
        changed.notify_all();
    }

private:
    std::vector<ShownRefresh> ring;
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t filled = 0;
    uint64_t taken = 0;
    bool closed = false;
};

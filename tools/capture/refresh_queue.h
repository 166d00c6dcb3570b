// The hand-over of shown refreshes from the show's thread to the thread that
// writes them (hash and trace line, PNG, video pipe): a ring of a few
// pictures, so the show draws the next refresh while the last ones are
// written, and waits when the writer falls behind.
//
// Waking a sleeping thread costs a system call on each side, so each side
// wakes the other only when it sleeps and only in batches: the writer once a
// batch of refreshes is waiting (or the queue is closed), the show once the
// writer has freed a batch of slots.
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
    // slots pictures; each side waits for batch (1..slots) of them, at most.
    RefreshQueue(std::size_t slots, std::size_t pixels, std::size_t batch = 1)
        : ring(slots), batch(batch < 1 ? 1 : batch > slots ? slots : batch) {
        for (ShownRefresh& slot : ring) slot.picture.resize(pixels);
    }

    // The show's side: a free slot to fill (waits while every slot is
    // taken), then handed over.
    ShownRefresh& slotToFill() {
        std::unique_lock lock(mutex);
        if (filled - taken == ring.size()) {
            showWaiting = true;
            showWakes.wait(lock, [&] { return filled - taken + batch <= ring.size(); });
            showWaiting = false;
        }
        return ring[filled % ring.size()];
    }
    void handOver() {
        bool wake;
        {
            std::lock_guard lock(mutex);
            ++filled;
            wake = writerWaiting && filled - taken >= batch;
        }
        if (wake) writerWakes.notify_one();
    }
    // No more refreshes come.
    void close() {
        {
            std::lock_guard lock(mutex);
            closed = true;
        }
        writerWakes.notify_one();
    }

    // The writer's side: the oldest refresh not yet written (waits for a
    // batch of them), or nullptr once the queue is closed and empty; then
    // released.
    const ShownRefresh* next() {
        std::unique_lock lock(mutex);
        if (filled == taken && !closed) {
            writerWaiting = true;
            writerWakes.wait(lock, [&] { return filled - taken >= batch || closed; });
            writerWaiting = false;
        }
        return filled > taken ? &ring[taken % ring.size()] : nullptr;
    }
    void release() {
        bool wake;
        {
            std::lock_guard lock(mutex);
            ++taken;
            wake = showWaiting && filled - taken + batch <= ring.size();
        }
        if (wake) showWakes.notify_one();
    }

private:
    std::vector<ShownRefresh> ring;
    const std::size_t batch;
    std::mutex mutex;
    std::condition_variable writerWakes;
    std::condition_variable showWakes;
    uint64_t filled = 0;
    uint64_t taken = 0;
    bool closed = false;
    bool writerWaiting = false;
    bool showWaiting = false;
};

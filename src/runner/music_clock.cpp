// The music clock and the refresh callback that drives it.
#include "runner/music_clock.h"

#include "runner/show.h"

std::atomic<int32_t> refreshCount{0};
std::atomic<int32_t> musicPosition{0};
std::atomic<int32_t> musicRow{0};

PlayStatus playStatus{};
int32_t refreshRate = 0;
SoundModule musicModule = nullptr;

void refreshCallback() {
    refreshCount.fetch_add(1);
    if (!soundGetPlayStatus(&playStatus)) {
        kitError();
    }
    musicPosition.store(playStatus.position);
    musicRow.store(playStatus.row);
}

bool musicReached(int32_t p, int32_t r) {
    // Read the position before the row: a refresh between the two reads can
    // only make the mark look earlier than the truth, never later.
    int32_t position = musicPosition.load();
    int32_t row = musicRow.load();
    return position * 64 + row >= p * 64 + r;
}

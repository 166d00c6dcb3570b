// The music clock every part reads: display refreshes counted by the refresh
// callback, and the music's order position and row as the sound kit reports
// them. The callback runs on the machine's timer; each value is one 32-bit
// atomic, written in the order the callback writes them.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/sound_kit.h"

extern std::atomic<int32_t> refreshCount;
extern std::atomic<int32_t> musicPosition;
extern std::atomic<int32_t> musicRow;

extern PlayStatus playStatus;
extern int32_t refreshRate;
extern SoundModule musicModule;

// Once per display refresh: counts the refresh and copies the play status.
void refreshCallback();

// True when position x 64 + row has reached p x 64 + r.
bool musicReached(int32_t p, int32_t r);

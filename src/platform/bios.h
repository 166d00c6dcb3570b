// The BIOS timer tick counter: ticks since midnight at 1193182 / 65536 Hz
// (about 18.2 per second), restarting at 0 after 1573040 ticks (a day).
#pragma once

#include <cstdint>

constexpr uint32_t biosTicksPerDay = 0x1800B0;
// The counter's rate: the timer's input clock divided by 65536.
constexpr uint64_t biosTimerInputHertz = 1193182;
constexpr uint64_t biosTimerDivisor = 65536;

// The current tick count. The machine's clock is the display refresh, so the
// count follows it. A loop that reads the counter again without a frame
// boundary in between is waiting on it: such a read first waits for the next
// refresh, so polling never spins.
uint32_t biosTickCount();

// Machine-side bookkeeping, called at every frame boundary: the next read of
// the counter is no longer a wait.
void noteFrameBoundary();

// Ticks passed after the given number of display refreshes (70.086 Hz).
uint32_t biosTicksAfterRefreshes(uint64_t refreshes);

// The display modes: the true-colour 320 x 200 x 32 mode with its linear frame
// buffer, the grey VGA mode's memory, and the return to text output.
#pragma once

#include <cstdint>

// The linear frame buffer of the open true-colour mode (rows of 1280 bytes)
// and the offset of its first byte; null while no such mode is open.
extern uint8_t* linearFrameBuffer;
extern uint32_t lfbOffset;
// VGA memory of the grey mode (64000 bytes); null while it is not set.
extern uint8_t* vgaMemory;

// The display's VBE version as BCD (0x0200 for 2.0), 0 when there is none.
uint16_t queryVbe();
// Opens a mode of the given size and depth with a linear frame buffer:
// 1 when it was set, -1 when there is none.
int openLinearMode(int width, int height, int bits);
// Sets VGA mode 13h (default palette) and points vgaMemory at it.
void setVgaMode13();
// Writes one byte to a VGA port (the colour registers 0x3C8 and 0x3C9).
void writeVgaPort(uint16_t port, uint8_t value);
// Back to the 80-column text mode.
void restoreTextMode();

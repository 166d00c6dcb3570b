// The display memory of the machine: the 320 x 200 x 32 linear frame buffer
// and the emulated VGA mode 13h with its 256 colour registers. The show writes
// the memory; the machine shows it at every frame boundary.
#pragma once

#include <cstdint>

#include "platform/machine.h"

constexpr int displayWidth = 320;
constexpr int displayHeight = 200;
constexpr int linearFrameBufferBytes = displayWidth * displayHeight * 4;
constexpr int vgaMemoryBytes = displayWidth * displayHeight;

// VGA colour-register ports: write an index to 0x3C8, then red, green and blue
// six-bit values to 0x3C9; the index advances after each blue.
constexpr uint16_t vgaPaletteIndexPort = 0x3C8;
constexpr uint16_t vgaPaletteDataPort = 0x3C9;

struct DisplayMemory {
    DisplayMode mode = DisplayMode::text;
    // Blue, green, red, spare per pixel; rows of 1280 bytes.
    alignas(64) uint8_t linear[linearFrameBufferBytes];
    // One palette index per pixel.
    alignas(64) uint8_t vga[vgaMemoryBytes];
    // Six-bit red, green, blue per colour register.
    uint8_t palette[256][3];
    int paletteIndex;
    int paletteComponent;
};

DisplayMemory& displayMemory();

// VBE version of the display: 0x0200 when a graphical display can be opened,
// 0 when there is none.
uint16_t displayVbeVersion();
// Opens the true-colour mode; returns its linear frame buffer (rows of 1280
// bytes), or nullptr when no such mode exists.
uint8_t* displayOpenTrueColour(int width, int height, int bits);
// Opens the emulated VGA mode 13h: memory cleared, default VGA palette.
uint8_t* displayOpenVga();
void vgaPortWrite(uint16_t port, uint8_t value);
// Back to text output.
void displayClose();

// The picture shown for the current display memory as 320 x 200 pixels of
// 0x00RRGGBB: the linear frame buffer's bytes 2, 1, 0, or VGA memory seen
// through its palette (six-bit values widened to eight bits). Black in text
// mode.
void displayPicture(uint32_t* out);
// The same for a copy of display memory (a machine's hand-off to its screen).
void displayPictureOf(const DisplayMemory& display, uint32_t* out);

// Resets display memory to text mode and the default palette.
void resetDisplayMemory();
// The default palette of VGA mode 13h (six-bit values).
const uint8_t (&defaultVgaPalette())[256][3];

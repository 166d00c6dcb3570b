// Display memory shared by the show and the machine, the emulated VGA
// colour registers, and the display calls the show makes.
#include "platform/video.h"

#include <bit>
#include <cstring>

namespace {

// The single display memory that displayMemory returns and displayPicture reads.
DisplayMemory memory;

struct DefaultPalette {
    uint8_t rgb[256][3] = {};

    // Fills entries 0..15 from the cga table, 16..31 with the greys, and 32..247 with nine wheels
    // of 24 entries each, which ends at 32 + 9 * 24 = 248.
    DefaultPalette() {
        static const uint8_t cga[16][3] = {
            {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
            {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
        static const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
        // Nine hue wheels of 24 entries: three intensities by three saturations.
        static const uint8_t wheels[9][5] = {
            {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
            {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
            {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
        for (int i = 0; i < 16; ++i) {
            std::memcpy(rgb[i], cga[i], 3);
            rgb[16 + i][0] = rgb[16 + i][1] = rgb[16 + i][2] = greys[i];
        }
        for (int w = 0; w < 9; ++w) {
            const uint8_t* level = wheels[w];
            for (int i = 0; i < 24; ++i) {
                int r, g, b;
                // Each wheel walks six runs of four steps. In each run one channel rises or falls
                // while the other two sit at level 0 or level 4. For i = 10 this gives r = 4, g =
                // 2, b = 0, so the entry takes level[4], level[2] and level[0] of its wheel.
                if (i <= 4) { r = i; g = 0; b = 4; }
                else if (i <= 8) { r = 4; g = 0; b = 8 - i; }
                else if (i <= 12) { r = 4; g = i - 8; b = 0; }
                else if (i <= 16) { r = 16 - i; g = 4; b = 0; }
                else if (i <= 20) { r = 0; g = 4; b = i - 16; }
                else { r = 0; g = 24 - i; b = 4; }
                uint8_t* entry = rgb[32 + w * 24 + i];
                entry[0] = level[r];
                entry[1] = level[g];
                entry[2] = level[b];
            }
        }
        // Entries 248..255 stay black.
    }
};

// Built once, when the program's static objects are constructed.
const DefaultPalette defaultPalette;

}  // namespace

DisplayMemory& displayMemory() {
    return memory;
}

const uint8_t (&defaultVgaPalette())[256][3] {
    return defaultPalette.rgb;
}

// Also resets the colour-register index and component, so the next data-port write sets the red
// value of entry 0.
void resetDisplayMemory() {
    memory.mode = DisplayMode::text;
    std::memset(memory.linear, 0, sizeof memory.linear);
    std::memset(memory.vga, 0, sizeof memory.vga);
    std::memcpy(memory.palette, defaultPalette.rgb, sizeof memory.palette);
    memory.paletteIndex = 0;
    memory.paletteComponent = 0;
}

uint16_t displayVbeVersion() {
    return currentMachine().graphicalDisplay() ? 0x0200 : 0;
}

// Only exactly 320 x 200 at 32 bits, on a machine with a graphical display, is accepted. Any other
// request gets nullptr and leaves the mode unchanged.
uint8_t* displayOpenTrueColour(int width, int height, int bits) {
    if (width != displayWidth || height != displayHeight || bits != 32 ||
        !currentMachine().graphicalDisplay()) {
        return nullptr;
    }
    // The buffer is cleared before the machine switches mode, so no earlier picture appears.
    std::memset(memory.linear, 0, sizeof memory.linear);
    memory.mode = DisplayMode::trueColour;
    currentMachine().showDisplay(DisplayMode::trueColour);
    return memory.linear;
}

// Unlike the true-colour mode, this mode opens without checking the machine's display.
uint8_t* displayOpenVga() {
    std::memset(memory.vga, 0, sizeof memory.vga);
    std::memcpy(memory.palette, defaultPalette.rgb, sizeof memory.palette);
    memory.paletteIndex = 0;
    memory.paletteComponent = 0;
    memory.mode = DisplayMode::vga;
    currentMachine().showDisplay(DisplayMode::vga);
    return memory.vga;
}

void vgaPortWrite(uint16_t port, uint8_t value) {
    // Writing the index restarts at red.
    if (port == vgaPaletteIndexPort) {
        memory.paletteIndex = value;
        memory.paletteComponent = 0;
    } else if (port == vgaPaletteDataPort) {
        // Only the low six bits are kept, as in the VGA colour registers.
        memory.palette[memory.paletteIndex][memory.paletteComponent] = value & 63;
        if (++memory.paletteComponent == 3) {
            memory.paletteComponent = 0;
            // After blue the index moves on and wraps from 255 to 0, so 768 data writes after an
            // index of 0 fill the whole palette.
            memory.paletteIndex = (memory.paletteIndex + 1) & 255;
        }
    }
}

void displayClose() {
    // Both buffers and the palette stay as they are; only the mode changes.
    memory.mode = DisplayMode::text;
    currentMachine().showDisplay(DisplayMode::text);
}

void displayPicture(uint32_t* out) {
    displayPictureOf(memory, out);
}

void displayPictureOf(const DisplayMemory& memory, uint32_t* out) {
    constexpr int pixels = displayWidth * displayHeight;
    if (memory.mode == DisplayMode::trueColour) {
        // Blue, green, red, spare in memory is, read as a little-endian
        // word, 0x00RRGGBB once the spare byte is cleared: one pass that
        // reads, clears and writes each word.
        static_assert(std::endian::native == std::endian::little);
        for (int i = 0; i < pixels; ++i) {
            uint32_t word;
            // memcpy reads the word without needing the byte buffer to be aligned for uint32_t.
            std::memcpy(&word, memory.linear + 4 * i, sizeof word);
            out[i] = word & 0x00FFFFFFu;
        }
    } else if (memory.mode == DisplayMode::vga) {
        uint32_t colours[256];
        // The 256 colours are converted once per call, and then each of the 64000 pixels is a
        // table lookup.
        for (int i = 0; i < 256; ++i) {
            // Copies the top two bits into the bottom two, so 63 becomes 252 | 3 = 255 and 0 stays
            // 0, which spans the full eight-bit range.
            auto widen = [](uint8_t six) { return uint32_t((six << 2) | (six >> 4)); };
            colours[i] = widen(memory.palette[i][0]) << 16 | widen(memory.palette[i][1]) << 8 |
                         widen(memory.palette[i][2]);
        }
        for (int i = 0; i < pixels; ++i) out[i] = colours[memory.vga[i]];
    } else {
        // Text mode, or any mode that is neither true colour nor VGA, gives all black.
        std::memset(out, 0, sizeof(uint32_t) * pixels);
    }
}

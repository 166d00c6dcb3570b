// Display mode operations over the machine's display.
#include "display/vbe.h"

#include "platform/video.h"

uint8_t* linearFrameBuffer = nullptr;
uint32_t lfbOffset = 0;
uint8_t* vgaMemory = nullptr;

uint16_t queryVbe() {
    return displayVbeVersion();
}

int openLinearMode(int width, int height, int bits) {
    uint8_t* pixels = displayOpenTrueColour(width, height, bits);
    // On failure the previous buffer and offset are left as they were, so -1 changes no state.
    if (pixels == nullptr) return -1;
    linearFrameBuffer = pixels;
    // The machine's buffer starts at its first byte, so present writes from offset zero.
    lfbOffset = 0;
    return 1;
}

void setVgaMode13() {
    vgaMemory = displayOpenVga();
}

void writeVgaPort(uint16_t port, uint8_t value) {
    vgaPortWrite(port, value);
}

void restoreTextMode() {
    displayClose();
}

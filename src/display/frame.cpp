// The frame, the fade tables and present.
#include "display/frame.h"

#include "base/numeric.h"
#include "display/fade_kernels.h"
#include "display/vbe.h"

int32_t screenWidth = 320;
int32_t screenHeight = 200;
int32_t screenBits = 32;
int32_t screenBytesPerPixel = 4;

uint32_t* frame = nullptr;

uint8_t fadeTable[65536];
uint8_t brightFadeTable[65536];

namespace {

// present computes the tables' bytes instead of looking them up once the
// tables hold what their builders make; before that it reads them as they are.
bool fadeTableBuilt = false;
bool brightFadeTableBuilt = false;

}  // namespace

void fillProductTable(uint8_t* table, int factor) {
    for (int i = 0; i < 256; ++i) {
        int product = 0;
        for (int j = 0; j < 256; ++j) {
            int value = product >> 8;
            table[i * 256 + j] = static_cast<uint8_t>(value > 255 ? 255 : value);
            product += factor * i;
        }
    }
}

void buildFadeTable() {
    fillProductTable(fadeTable, 1);
    fadeTableBuilt = true;
}

void buildBrightFadeTable() {
    fillProductTable(brightFadeTable, 4);
    brightFadeTableBuilt = true;
}

void present(const uint32_t* source, int tableSelect, float fade) {
    int32_t f = truncToInt32(fade);
    const auto* bytes = reinterpret_cast<const uint8_t*>(source);
    if (screenBits == 32) {
        const uint8_t* table;
        if (tableSelect == 0) {
            table = fadeTable;
        } else if (tableSelect == 1) {
            table = brightFadeTable;
        } else {
            return;
        }
        const uint8_t* row = table + (f & 255) * 256;
        uint8_t* out = linearFrameBuffer + lfbOffset;
        const int n = screenWidth * screenHeight * screenBytesPerPixel;
        if (tableSelect == 0 ? fadeTableBuilt : brightFadeTableBuilt) {
            bestFadeKernels().bytes(bytes, out, n, f & 255, tableSelect == 0 ? FadeShift::fade : FadeShift::bright);
            return;
        }
        for (int o = 0; o < n; ++o) out[o] = row[bytes[o]];
    } else {
        const uint8_t* table = tableSelect == 0 ? fadeTable : brightFadeTable;
        // The tables are symmetric: channel x 256 + fade is fade x 256 +
        // channel. The fade is kept to its low byte so that an out-of-range
        // level can never index past the table.
        const uint8_t* row = table + (f & 255) * 256;
        const int n = screenWidth * screenHeight;
        if (tableSelect == 0 ? fadeTableBuilt : brightFadeTableBuilt) {
            bestFadeKernels().grey(bytes, vgaMemory, n, f & 255, tableSelect == 0 ? FadeShift::fade : FadeShift::bright);
            return;
        }
        for (int p = 0; p < n; ++p) {
            const uint8_t* pixel = bytes + 4 * p;
            vgaMemory[p] = static_cast<uint8_t>((row[pixel[1]] + row[pixel[0]] + row[pixel[2]]) >> 2);
        }
    }
}

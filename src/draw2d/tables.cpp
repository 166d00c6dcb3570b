// Building the shade and cross-fade tables.
#include "draw2d/tables.h"

#include "runner/numeric.h"

uint8_t* scaleTable = nullptr;
int16_t* blendTable = nullptr;

void buildScaleTable() {
    for (int i = 0; i < 256; ++i) {
        int product = 0;
        for (int j = 0; j < 256; ++j) {
            scaleTable[i * 256 + j] = static_cast<uint8_t>(product >> 8);
            product += i;
        }
    }
}

void buildBlendTable() {
    for (int n = 0; n < 512; ++n) {
        const int difference = n - 256;
        for (int k = 0; k < 256; ++k) {
            // Scaled in floating point and truncated, so negative differences
            // round toward zero and a fade never overshoots its target.
            double scaled = static_cast<double>(k * difference) * 0.00390625;
            blendTable[k * 512 + n] = static_cast<int16_t>(truncToInt32(scaled));
        }
    }
}

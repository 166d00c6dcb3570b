// Building the shade and cross-fade tables.
#include "draw2d/tables.h"

#include "base/numeric.h"
#include "display/frame.h"

uint8_t* scaleTable = nullptr;
int16_t* blendTable = nullptr;

void buildScaleTable() {
    fillProductTable(scaleTable, 1);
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

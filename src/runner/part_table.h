// The table of parts: one entry per show part with its run function and the
// music position and row at which it ends.
#pragma once

#include <cstdint>

using PartRunFunction = void (*)(int32_t endPosition, int32_t endRow);

class efu {
public:
    efu() = default;
    efu(PartRunFunction run, int32_t endPosition, int32_t endRow)
        : endPosition(endPosition), endRow(endRow), run(run) {}

    int32_t endPosition = 0;
    int32_t endRow = 0;
    PartRunFunction run = nullptr;
};

constexpr int partTableSize = 15;
extern efu partTable[partTableSize];
extern int32_t partCount;
// Index of the part running now, -1 outside the parts (for traces).
extern int32_t runningPart;

// Fills the table with the parts of the show, in running order.
void fillPartTable();

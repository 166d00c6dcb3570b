// The show's parts in running order, each with its end mark.
#include "runner/part_table.h"

#include "parts/parts.h"

efu partTable[partTableSize];
int32_t partCount = 0;
int32_t runningPart = -1;

void fillPartTable() {
    struct Entry {
        PartRunFunction run;
        int32_t endPosition;
        int32_t endRow;
    };
    // Parts still missing from the show are left out; the rest keep order.
    static const Entry entries[] = {
#ifdef HAVE_PART_ONE
        {runPartOne, 5, 62},
#endif
#ifdef HAVE_PART_TWO
        {runPartTwo, 8, 15},
#endif
#ifdef HAVE_PART_THREE
        {runPartThree, 9, 62},
#endif
#ifdef HAVE_PART_FOUR
        {runPartFour, 14, 62},
#endif
#ifdef HAVE_PART_FIVE
        {runPartFive, 18, 62},
#endif
#ifdef HAVE_PART_SIX
        {runPartSix, 24, 62},
#endif
        {nullptr, 0, 0},
    };
    partCount = 0;
    for (const Entry& entry : entries) {
        if (entry.run == nullptr) break;
        partTable[partCount] = efu(entry.run, entry.endPosition, entry.endRow);
        ++partCount;
    }
}

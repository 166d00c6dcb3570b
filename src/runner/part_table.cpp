// The show's parts in running order, each with its end mark.
#include "runner/part_table.h"

#include "parts/parts.h"

efu partTable[partTableSize];
int32_t partCount = 0;
int32_t runningPart = -1;

void fillPartTable() {
    partTable[0] = efu(runPartOne, 5, 62);
    partTable[1] = efu(runPartTwo, 8, 15);
    partTable[2] = efu(runPartThree, 9, 62);
    partTable[3] = efu(runPartFour, 14, 62);
    partTable[4] = efu(runPartFive, 18, 62);
    partTable[5] = efu(runPartSix, 24, 62);
    partCount = 6;
}

// The run functions of the six show parts. Each draws and presents frames
// until the music reaches its end mark or a key is waiting; it never reads
// the key.
#pragma once

#include <cstdint>

void runPartOne(int32_t endPosition, int32_t endRow);
void runPartTwo(int32_t endPosition, int32_t endRow);
void runPartThree(int32_t endPosition, int32_t endRow);
void runPartFour(int32_t endPosition, int32_t endRow);
void runPartFive(int32_t endPosition, int32_t endRow);
void runPartSix(int32_t endPosition, int32_t endRow);

// Which parts exist yet (the table holds only those).
#define HAVE_PART_NONE
#define HAVE_PART_THREE
#define HAVE_PART_FOUR
#define HAVE_PART_ONE
#define HAVE_PART_TWO
#define HAVE_PART_FIVE
#define HAVE_PART_SIX

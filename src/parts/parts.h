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

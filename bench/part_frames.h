// Shared driver of the part benchmarks: a part run on the virtual machine
// for a number of frames with the music held at one place.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "runner/part_table.h"
#include "support/virtual_show.h"

// Runs the part for `frames` frames with the music held at `at`, then lets
// the music reach the end mark so the part returns; reports the time of one
// frame as the counter "frame". The virtual machine's picture copies and
// hashes are left out.
void benchmarkHeldPartFrames(benchmark::State& state, PartRunFunction part, int32_t endPosition, int32_t endRow,
                             MusicTime at, uint32_t frames);

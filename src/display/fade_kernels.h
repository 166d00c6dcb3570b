// The arithmetic behind present's fade tables, computed on whole vectors of
// bytes instead of looked up one byte at a time. fadeTable's entry for level
// i and channel c is (i x c) >> 8 and brightFadeTable's min(255, (i x c) >> 6),
// so every kernel here gives exactly the tables' bytes for levels 0-255.
#pragma once

#include <cstdint>

enum class FadeShift { fade = 8, bright = 6 };

// out[k] = table(level, in[k]) for n bytes: the true-colour display.
using FadeBytesKernel = void (*)(const uint8_t* in, uint8_t* out, int n, int level, FadeShift shift);
// out[p] = (table(level, blue) + table(level, green) + table(level, red)) >> 2
// for n pixels of 4 bytes: the grey display.
using FadeGreyKernel = void (*)(const uint8_t* in, uint8_t* out, int n, int level, FadeShift shift);

struct FadeKernels {
    const char* name;
    FadeBytesKernel bytes;
    FadeGreyKernel grey;
};

// Plain C++, one byte at a time (the reference the vector kernels are checked
// against, besides the tables themselves).
extern const FadeKernels scalarFadeKernels;
// SSE2: every x86-64 processor has it.
extern const FadeKernels sse2FadeKernels;
// AVX2, or nullptr when this processor has none.
const FadeKernels* avx2FadeKernels();
// The fastest this processor runs, chosen once.
const FadeKernels& bestFadeKernels();

// Fade kernels: plain, SSE2 and AVX2 (chosen at run time). Every channel c
// at level i becomes (i x c) >> shift, kept at most 255; the product of two
// bytes fits a 16-bit lane, so a vector multiplies 8 (SSE2) or 16 (AVX2)
// channels at once.
#include "display/fade_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FADE_KERNELS_X86 1
#endif

namespace {

inline int fadeOf(int channel, int level, FadeShift shift) {
    int value = (channel * level) >> static_cast<int>(shift);
    return value > 255 ? 255 : value;
}

void scalarBytes(const uint8_t* in, uint8_t* out, int n, int level, FadeShift shift) {
    for (int k = 0; k < n; ++k) out[k] = static_cast<uint8_t>(fadeOf(in[k], level, shift));
}

void scalarGrey(const uint8_t* in, uint8_t* out, int n, int level, FadeShift shift) {
    for (int p = 0; p < n; ++p) {
        const uint8_t* pixel = in + 4 * p;
        out[p] = static_cast<uint8_t>(
            (fadeOf(pixel[1], level, shift) + fadeOf(pixel[0], level, shift) + fadeOf(pixel[2], level, shift)) >> 2);
    }
}

#if FADE_KERNELS_X86

// 8 channels in 16-bit lanes, faded: the shift is logical and a bright
// value of up to 1016 is kept at 255 by the saturating pack that follows.
inline __m128i fadeLanes(__m128i lanes, __m128i level, __m128i shift) {
    return _mm_srl_epi16(_mm_mullo_epi16(lanes, level), shift);
}

void sse2Bytes(const uint8_t* in, uint8_t* out, int n, int level, FadeShift shift) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i levels = _mm_set1_epi16(static_cast<int16_t>(level));
    const __m128i count = _mm_cvtsi32_si128(static_cast<int>(shift));
    int k = 0;
    for (; k + 16 <= n; k += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
        __m128i low = fadeLanes(_mm_unpacklo_epi8(bytes, zero), levels, count);
        __m128i high = fadeLanes(_mm_unpackhi_epi8(bytes, zero), levels, count);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(low, high));
    }
    scalarBytes(in + k, out + k, n - k, level, shift);
}

// 4 pixels: their faded blue + green + red in 32-bit lanes.
inline __m128i greySums(__m128i bytes, __m128i levels, __m128i count, __m128i limit, __m128i channelMask) {
    const __m128i zero = _mm_setzero_si128();
    __m128i low = _mm_min_epi16(fadeLanes(_mm_unpacklo_epi8(bytes, zero), levels, count), limit);
    __m128i high = _mm_min_epi16(fadeLanes(_mm_unpackhi_epi8(bytes, zero), levels, count), limit);
    // Pairs (blue + green, red + 0) per pixel, then the pairs added.
    __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(low, channelMask), _mm_madd_epi16(high, channelMask));
    return _mm_madd_epi16(pairs, _mm_set1_epi16(1));
}

void sse2Grey(const uint8_t* in, uint8_t* out, int n, int level, FadeShift shift) {
    const __m128i levels = _mm_set1_epi16(static_cast<int16_t>(level));
    const __m128i count = _mm_cvtsi32_si128(static_cast<int>(shift));
    const __m128i limit = _mm_set1_epi16(255);
    const __m128i channelMask = _mm_setr_epi16(1, 1, 1, 0, 1, 1, 1, 0);
    int p = 0;
    for (; p + 16 <= n; p += 16) {
        const auto* block = reinterpret_cast<const __m128i*>(in + 4 * p);
        __m128i s0 = greySums(_mm_loadu_si128(block), levels, count, limit, channelMask);
        __m128i s1 = greySums(_mm_loadu_si128(block + 1), levels, count, limit, channelMask);
        __m128i s2 = greySums(_mm_loadu_si128(block + 2), levels, count, limit, channelMask);
        __m128i s3 = greySums(_mm_loadu_si128(block + 3), levels, count, limit, channelMask);
        __m128i low = _mm_srli_epi16(_mm_packs_epi32(s0, s1), 2);
        __m128i high = _mm_srli_epi16(_mm_packs_epi32(s2, s3), 2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + p), _mm_packus_epi16(low, high));
    }
    scalarGrey(in + 4 * p, out + p, n - p, level, shift);
}

__attribute__((target("avx2"))) inline __m256i fadeLanes256(__m256i lanes, __m256i level, __m128i shift) {
    return _mm256_srl_epi16(_mm256_mullo_epi16(lanes, level), shift);
}

// The AVX2 unpacks and packs work within each 128-bit half, so the pack puts
// every byte back where the unpack took it from.
__attribute__((target("avx2"))) void avx2Bytes(const uint8_t* in, uint8_t* out, int n, int level,
                                               FadeShift shift) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i levels = _mm256_set1_epi16(static_cast<int16_t>(level));
    const __m128i count = _mm_cvtsi32_si128(static_cast<int>(shift));
    int k = 0;
    for (; k + 32 <= n; k += 32) {
        __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k));
        __m256i low = fadeLanes256(_mm256_unpacklo_epi8(bytes, zero), levels, count);
        __m256i high = fadeLanes256(_mm256_unpackhi_epi8(bytes, zero), levels, count);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_packus_epi16(low, high));
    }
    sse2Bytes(in + k, out + k, n - k, level, shift);
}

__attribute__((target("avx2"))) inline __m256i greySums256(__m256i bytes, __m256i levels, __m128i count,
                                                           __m256i limit, __m256i channelMask) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i low = _mm256_min_epi16(fadeLanes256(_mm256_unpacklo_epi8(bytes, zero), levels, count), limit);
    __m256i high = _mm256_min_epi16(fadeLanes256(_mm256_unpackhi_epi8(bytes, zero), levels, count), limit);
    __m256i pairs = _mm256_packs_epi32(_mm256_madd_epi16(low, channelMask), _mm256_madd_epi16(high, channelMask));
    return _mm256_madd_epi16(pairs, _mm256_set1_epi16(1));
}

// Within each 128-bit half the sums come out in pixel order; the final
// permute puts the halves' 8-byte groups back in memory order.
__attribute__((target("avx2"))) void avx2Grey(const uint8_t* in, uint8_t* out, int n, int level,
                                              FadeShift shift) {
    const __m256i levels = _mm256_set1_epi16(static_cast<int16_t>(level));
    const __m128i count = _mm_cvtsi32_si128(static_cast<int>(shift));
    const __m256i limit = _mm256_set1_epi16(255);
    const __m256i channelMask = _mm256_setr_epi16(1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0);
    int p = 0;
    for (; p + 32 <= n; p += 32) {
        const auto* block = reinterpret_cast<const __m256i*>(in + 4 * p);
        // Each register: pixels 0-3 in its low half, 4-7 in its high half.
        __m256i s0 = greySums256(_mm256_loadu_si256(block), levels, count, limit, channelMask);
        __m256i s1 = greySums256(_mm256_loadu_si256(block + 1), levels, count, limit, channelMask);
        __m256i s2 = greySums256(_mm256_loadu_si256(block + 2), levels, count, limit, channelMask);
        __m256i s3 = greySums256(_mm256_loadu_si256(block + 3), levels, count, limit, channelMask);
        // packs per half: low half p0-3, p8-11; high half p4-7, p12-15.
        __m256i a = _mm256_srli_epi16(_mm256_packs_epi32(s0, s1), 2);
        __m256i b = _mm256_srli_epi16(_mm256_packs_epi32(s2, s3), 2);
        // 4-byte groups 0-3 (low half): p0-3 p8-11 p16-19 p24-27; groups
        // 4-7 (high half): p4-7 p12-15 p20-23 p28-31.
        __m256i packed = _mm256_packus_epi16(a, b);
        __m256i ordered = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + p), ordered);
    }
    sse2Grey(in + 4 * p, out + p, n - p, level, shift);
}

#endif

}  // namespace

const FadeKernels scalarFadeKernels = {"scalar", scalarBytes, scalarGrey};

#if FADE_KERNELS_X86

const FadeKernels sse2FadeKernels = {"sse2", sse2Bytes, sse2Grey};

const FadeKernels* avx2FadeKernels() {
    static const FadeKernels kernels = {"avx2", avx2Bytes, avx2Grey};
    return __builtin_cpu_supports("avx2") ? &kernels : nullptr;
}

const FadeKernels& bestFadeKernels() {
    static const FadeKernels& best = avx2FadeKernels() != nullptr ? *avx2FadeKernels() : sse2FadeKernels;
    return best;
}

#else

const FadeKernels sse2FadeKernels = scalarFadeKernels;

const FadeKernels* avx2FadeKernels() {
    return nullptr;
}

const FadeKernels& bestFadeKernels() {
    return scalarFadeKernels;
}

#endif

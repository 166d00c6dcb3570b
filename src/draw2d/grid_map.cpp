// The grid mapper: per block, edges walked per scanline and pixels per step.
// Three forms of the scanline walk: plain loops through scaleTable; SSE2, 4
// pixels to a register; AVX2 (chosen at run time), the 8 pixels of a block's
// scanline in one register with the texels gathered. The vector forms shade
// with 16-bit products (level x channel) >> 8, the very entries of
// scaleTable, so all three give the same pixels.
#include "draw2d/grid_map.h"

#include <cstring>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define GRID_MAP_X86 1
#endif

#include "draw2d/tables.h"

GridPoint mapGrid[mapGridRows][mapGridColumns];

namespace {

constexpr int blockSize = 8;
constexpr int destinationStride = 320;

// Sums and differences of the walk wrap in 32 bits, as the registers did.
inline int32_t wrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrappingSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// One scanline of a block: 8 pixels from (u, v, l) by (du, dv, dl).
template <bool adding>
inline void mapScanlinePlain(uint32_t* out, uint32_t u, uint32_t v, uint32_t l, uint32_t du, uint32_t dv,
                             uint32_t dl, const uint8_t* texture) {
    for (int i = 0; i < blockSize; ++i) {
        // The low bytes of the integer parts: (x >> 16) & 255 is the
        // same for a logical and an arithmetic shift.
        const uint32_t texel = ((v >> 16) & 255) * 256 + ((u >> 16) & 255);
        const uint8_t* t = texture + 4 * texel;
        const uint8_t* shade = scaleTable + ((l >> 16) & 255) * 256;
        const uint32_t colour = static_cast<uint32_t>(shade[t[0]]) | static_cast<uint32_t>(shade[t[1]]) << 8 |
                                static_cast<uint32_t>(shade[t[2]]) << 16;
        if (adding) {
            out[i] += colour;
        } else {
            out[i] = colour;
        }
        u += du;
        v += dv;
        l += dl;
    }
}

#if GRID_MAP_X86

inline uint32_t texelAt(const uint8_t* texture, uint32_t index) {
    uint32_t texel;
    std::memcpy(&texel, texture + 4 * index, 4);
    return texel;
}

// Start, start + step, start + 2 step, start + 3 step, wrapping.
inline __m128i fourSteps(uint32_t start, uint32_t step) {
    return _mm_setr_epi32(static_cast<int>(start), static_cast<int>(start + step),
                          static_cast<int>(start + 2 * step), static_cast<int>(start + 3 * step));
}

// One scanline of a block: 8 pixels from (u, v, l) by (du, dv, dl), 4 to a
// register. The texel indices go through memory to be fetched one by one.
template <bool adding>
inline void mapScanlineSse2(uint32_t* out, uint32_t u, uint32_t v, uint32_t l, uint32_t du, uint32_t dv,
                            uint32_t dl, const uint8_t* texture) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low8 = _mm_set1_epi32(0xFF);
    const __m128i high8 = _mm_set1_epi32(0xFF00);
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    __m128i us = fourSteps(u, du);
    __m128i vs = fourSteps(v, dv);
    __m128i ls = fourSteps(l, dl);
    for (int half = 0; half < 2; ++half) {
        // Texel (v >> 16 & 255) x 256 + (u >> 16 & 255).
        const __m128i indices = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(vs, 8), high8),
                                             _mm_and_si128(_mm_srli_epi32(us, 16), low8));
        alignas(16) uint32_t index[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(index), indices);
        __m128i texels = _mm_setr_epi32(static_cast<int>(texelAt(texture, index[0])),
                                        static_cast<int>(texelAt(texture, index[1])),
                                        static_cast<int>(texelAt(texture, index[2])),
                                        static_cast<int>(texelAt(texture, index[3])));
        // The fourth byte is not shown: cleared, its product is 0.
        texels = _mm_and_si128(texels, colourBytes);
        // Each pixel's level in both 16-bit halves of its lane, then spread
        // over the four channel lanes of its pixel.
        __m128i levels = _mm_and_si128(_mm_srli_epi32(ls, 16), low8);
        levels = _mm_or_si128(levels, _mm_slli_epi32(levels, 16));
        const __m128i first = _mm_srli_epi16(
            _mm_mullo_epi16(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi32(levels, levels)), 8);
        const __m128i second = _mm_srli_epi16(
            _mm_mullo_epi16(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi32(levels, levels)), 8);
        __m128i colours = _mm_packus_epi16(first, second);
        auto* target = reinterpret_cast<__m128i*>(out + 4 * half);
        if (adding) colours = _mm_add_epi32(_mm_loadu_si128(target), colours);
        _mm_storeu_si128(target, colours);
        us = _mm_add_epi32(us, _mm_set1_epi32(static_cast<int>(4 * du)));
        vs = _mm_add_epi32(vs, _mm_set1_epi32(static_cast<int>(4 * dv)));
        ls = _mm_add_epi32(ls, _mm_set1_epi32(static_cast<int>(4 * dl)));
    }
}

// start + i x step for i = 0..7, wrapping.
__attribute__((target("avx2"))) inline __m256i eightSteps(uint32_t start, uint32_t step) {
    return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(start)),
                            _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(step)),
                                               _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

// The scanline in one register, its texels gathered (indices below 65,536,
// inside the 256 x 256 texture). Unpacks and the pack work within each
// 128-bit half, so every pixel comes back to its own place.
template <bool adding>
__attribute__((target("avx2"))) inline void mapScanlineAvx2(uint32_t* out, uint32_t u, uint32_t v, uint32_t l,
                                                             uint32_t du, uint32_t dv, uint32_t dl,
                                                             const uint8_t* texture) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low8 = _mm256_set1_epi32(0xFF);
    const __m256i us = eightSteps(u, du);
    const __m256i vs = eightSteps(v, dv);
    const __m256i ls = eightSteps(l, dl);
    const __m256i indices = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(vs, 8), _mm256_set1_epi32(0xFF00)),
                                            _mm256_and_si256(_mm256_srli_epi32(us, 16), low8));
    __m256i texels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texture), indices, 4);
    texels = _mm256_and_si256(texels, _mm256_set1_epi32(0x00FFFFFF));
    __m256i levels = _mm256_and_si256(_mm256_srli_epi32(ls, 16), low8);
    levels = _mm256_or_si256(levels, _mm256_slli_epi32(levels, 16));
    const __m256i first = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(texels, zero), _mm256_unpacklo_epi32(levels, levels)), 8);
    const __m256i second = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(texels, zero), _mm256_unpackhi_epi32(levels, levels)), 8);
    __m256i colours = _mm256_packus_epi16(first, second);
    auto* target = reinterpret_cast<__m256i*>(out);
    if (adding) colours = _mm256_add_epi32(_mm256_loadu_si256(target), colours);
    _mm256_storeu_si256(target, colours);
}

#endif

// Which scanline walk a mapper uses.
enum class Walk { plain, sse2, avx2 };

template <bool adding, Walk walk>
__attribute__((always_inline)) inline void mapBlocks(uint32_t* destination, const GridPoint grid[][mapGridColumns],
                                                     const uint8_t* texture) {
    for (int blockRow = 0; blockRow < mapGridRows - 1; ++blockRow) {
        for (int blockColumn = 0; blockColumn < mapGridColumns - 1; ++blockColumn) {
            const GridPoint& p00 = grid[blockRow][blockColumn];
            const GridPoint& p10 = grid[blockRow][blockColumn + 1];
            const GridPoint& p01 = grid[blockRow + 1][blockColumn];
            const GridPoint& p11 = grid[blockRow + 1][blockColumn + 1];

            int32_t uL = p00.u, vL = p00.v, lL = p00.light;
            const int32_t uLStep = wrappedStep(wrappingSub(p01.u, p00.u));
            const int32_t vLStep = wrappedStep(wrappingSub(p01.v, p00.v));
            const int32_t lLStep = wrappingSub(p01.light, p00.light) >> 3;
            int32_t uR = p10.u, vR = p10.v, lR = p10.light;
            const int32_t uRStep = wrappedStep(wrappingSub(p11.u, p10.u));
            const int32_t vRStep = wrappedStep(wrappingSub(p11.v, p10.v));
            const int32_t lRStep = wrappingSub(p11.light, p10.light) >> 3;

            uint32_t* out = destination + (blockRow * blockSize) * destinationStride + blockColumn * blockSize;
            for (int j = 0; j < blockSize; ++j, out += destinationStride) {
                const auto u = static_cast<uint32_t>(uL);
                const auto v = static_cast<uint32_t>(vL);
                const auto l = static_cast<uint32_t>(lL);
                const auto du = static_cast<uint32_t>(wrappedStep(wrappingSub(uR, uL)));
                const auto dv = static_cast<uint32_t>(wrappedStep(wrappingSub(vR, vL)));
                const auto dl = static_cast<uint32_t>(wrappingSub(lR, lL) >> 3);
#if GRID_MAP_X86
                if constexpr (walk == Walk::avx2) {
                    mapScanlineAvx2<adding>(out, u, v, l, du, dv, dl, texture);
                } else if constexpr (walk == Walk::sse2) {
                    mapScanlineSse2<adding>(out, u, v, l, du, dv, dl, texture);
                } else
#endif
                {
                    mapScanlinePlain<adding>(out, u, v, l, du, dv, dl, texture);
                }
                uL = wrappingAdd(uL, uLStep);
                vL = wrappingAdd(vL, vLStep);
                lL = wrappingAdd(lL, lLStep);
                uR = wrappingAdd(uR, uRStep);
                vR = wrappingAdd(vR, vRStep);
                lR = wrappingAdd(lR, lRStep);
            }
        }
    }
}

void plainMap(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture) {
    mapBlocks<false, Walk::plain>(destination, grid, texture);
}
void plainAdd(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture) {
    mapBlocks<true, Walk::plain>(destination, grid, texture);
}

#if GRID_MAP_X86

void sse2Map(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture) {
    mapBlocks<false, Walk::sse2>(destination, grid, texture);
}
void sse2Add(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture) {
    mapBlocks<true, Walk::sse2>(destination, grid, texture);
}
__attribute__((target("avx2"))) void avx2Map(uint32_t* destination, const GridPoint grid[][mapGridColumns],
                                             const uint8_t* texture) {
    mapBlocks<false, Walk::avx2>(destination, grid, texture);
}
__attribute__((target("avx2"))) void avx2Add(uint32_t* destination, const GridPoint grid[][mapGridColumns],
                                             const uint8_t* texture) {
    mapBlocks<true, Walk::avx2>(destination, grid, texture);
}

#endif

}  // namespace

const GridMapKernels plainGridMapKernels = {"plain", plainMap, plainAdd};

#if GRID_MAP_X86

const GridMapKernels sse2GridMapKernels = {"sse2", sse2Map, sse2Add};

const GridMapKernels* avx2GridMapKernels() {
    static const GridMapKernels kernels = {"avx2", avx2Map, avx2Add};
    return __builtin_cpu_supports("avx2") ? &kernels : nullptr;
}

#else

const GridMapKernels sse2GridMapKernels = plainGridMapKernels;

const GridMapKernels* avx2GridMapKernels() {
    return nullptr;
}

#endif

const GridMapKernels& bestGridMapKernels() {
    static const GridMapKernels& best = avx2GridMapKernels() != nullptr ? *avx2GridMapKernels() : sse2GridMapKernels;
    return best;
}

void gridMap(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture) {
    bestGridMapKernels().map(destination, grid, texture);
}

void gridMapAdd(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture) {
    bestGridMapKernels().add(destination, grid, texture);
}

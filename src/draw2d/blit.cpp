// The sprite and bob blitters.
#include "draw2d/blit.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/numeric.h"
#include "display/frame.h"
#include "image/image.h"

namespace {

// Linear index of a picture's top-left pixel centred on (x, y).
int64_t anchorIndex(const Image& picture, int32_t x, int32_t y, int32_t stride) {
    const int64_t left = int64_t{x} - (picture.width >> 1);
    const int64_t top = int64_t{y} - (picture.height >> 1);
    return top * stride + left;
}

// The columns [first, end) of a row starting at rowStart whose linear index
// lies in 0..limit - 1: the per-pixel bound test done once per row.
struct Span {
    int32_t first;
    int32_t end;
};

Span spanWithin(int64_t rowStart, int32_t width, int64_t limit) {
    const int64_t first = std::max<int64_t>(0, -rowStart);
    const int64_t end = std::min<int64_t>(width, limit - rowStart);
    return Span{static_cast<int32_t>(first), static_cast<int32_t>(std::max(first, end))};
}

void drawPalettised(const Image& picture, int32_t x, int32_t y, bool mirrored) {
    const int32_t width = picture.width;
    const int32_t stride = screenWidth;
    const int64_t limit = int64_t{screenWidth} * screenHeight;
    const int64_t start = anchorIndex(picture, x, y, stride);
    for (int32_t r = 0; r < picture.height; ++r) {
        const int64_t rowStart = start + int64_t{r} * stride;
        const uint8_t* source = picture.pixels + static_cast<size_t>(r) * width;
        const Span span = spanWithin(rowStart, width, limit);
        for (int32_t c = span.first; c < span.end; ++c) {
            const int index = source[mirrored ? width - 1 - c : c];
            if (index == 254) continue;
            frame[rowStart + c] = paletteColour(picture.palette, index);
        }
    }
}

#if defined(__SSE2__)

// Four pixels of destination moved toward four of source by weight k: per
// channel c + trunc(k x (s - c) / 256), the blendTable entry, computed on
// the magnitude of s - c (at most 255 x 255, within a 16-bit lane) with its
// sign put back; the fourth byte comes out 0.
inline __m128i crossFadeFour(__m128i destination, __m128i source, __m128i weight) {
    const __m128i zero = _mm_setzero_si128();
    auto half = [&](__m128i d, __m128i s) {
        const __m128i difference = _mm_sub_epi16(s, d);
        const __m128i sign = _mm_srai_epi16(difference, 15);
        const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(difference, sign), sign);
        const __m128i step = _mm_srli_epi16(_mm_mullo_epi16(magnitude, weight), 8);
        return _mm_add_epi16(d, _mm_sub_epi16(_mm_xor_si128(step, sign), sign));
    };
    const __m128i low = half(_mm_unpacklo_epi8(destination, zero), _mm_unpacklo_epi8(source, zero));
    const __m128i high = half(_mm_unpackhi_epi8(destination, zero), _mm_unpackhi_epi8(source, zero));
    return _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF));
}

#endif

// Columns first..first + count - 1 of one sprite row cross-faded into out
// (column first at out[0]) by the blendTable row of weight.
template <bool mirrored>
void blendRowSpan(uint32_t* out, const uint8_t* source, int32_t width, int32_t first, int32_t count,
                  int32_t weight) {
    const int16_t* row = blendRow(weight);
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i weights = _mm_set1_epi16(static_cast<int16_t>(weight));
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 4 <= count; i += 4) {
        const int32_t c = first + i;
        auto* target = reinterpret_cast<__m128i*>(out + i);
        const __m128i old = _mm_loadu_si128(target);
        if (mirrored) {
            // Columns c..c + 3 read source pixels width - 1 - c down to
            // width - 4 - c: one load, reversed.
            const __m128i pixels = _mm_shuffle_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * (width - 4 - c))), 0x1B);
            _mm_storeu_si128(target, crossFadeFour(old, pixels, weights));
        } else {
            // Black source pixels (blue, green and red 0) keep the destination.
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * c));
            const __m128i black = _mm_cmpeq_epi32(_mm_and_si128(pixels, colourBytes), _mm_setzero_si128());
            const __m128i blended = crossFadeFour(old, pixels, weights);
            _mm_storeu_si128(target, _mm_or_si128(_mm_and_si128(black, old), _mm_andnot_si128(black, blended)));
        }
    }
#endif
    for (; i < count; ++i) {
        const int32_t c = first + i;
        if (mirrored) {
            out[i] = crossFadePixel(out[i], loadPixel(source + 4 * (width - 1 - c)), row);
        } else {
            const uint8_t* pixel = source + 4 * c;
            if (pixel[0] + pixel[1] + pixel[2] == 0) continue;
            out[i] = crossFadePixel(out[i], loadPixel(pixel), row);
        }
    }
}

template <bool mirrored>
void blendTrueColour(uint32_t* destination, const Image& picture, int32_t x, int32_t y, float level,
                     int32_t stride) {
    const int32_t weight = blendWeight(level);
    const int32_t width = picture.width;
    const int64_t start = anchorIndex(picture, x, y, stride);
    for (int32_t r = 0; r < picture.height; ++r) {
        const int64_t rowStart = start + int64_t{r} * stride;
        const uint8_t* source = picture.pixels + static_cast<size_t>(r) * width * 4;
        const Span span = spanWithin(rowStart, width, blitBufferPixels);
        if (span.first >= span.end) continue;
        blendRowSpan<mirrored>(destination + (rowStart + span.first), source, width, span.first,
                               span.end - span.first, weight);
    }
}

}  // namespace

int32_t blendWeight(float level) {
    return truncToInt32(level) & 255;
}

void drawSprite(const Image& picture, int32_t x, int32_t y) {
    drawPalettised(picture, x, y, false);
}

void drawSpriteMirrored(const Image& picture, int32_t x, int32_t y) {
    drawPalettised(picture, x, y, true);
}

void blendSprite(uint32_t* destination, const Image& picture, int32_t x, int32_t y, float level,
                 int32_t destinationWidth) {
    blendTrueColour<false>(destination, picture, x, y, level, destinationWidth);
}

void blendSpriteMirrored(uint32_t* destination, const Image& picture, int32_t x, int32_t y,
                         float level, int32_t destinationWidth) {
    blendTrueColour<true>(destination, picture, x, y, level, destinationWidth);
}

void addBob(uint8_t* destination, const Image& picture, int32_t x, int32_t y, int32_t destinationWidth,
            int32_t ceiling) {
    const int32_t width = picture.width;
    const int64_t start = anchorIndex(picture, x, y, destinationWidth);
    for (int32_t r = 0; r < picture.height; ++r) {
        const int64_t rowStart = start + int64_t{r} * destinationWidth;
        const uint8_t* source = picture.pixels + static_cast<size_t>(r) * width;
        // The bob is meant to lie inside the buffer; what falls outside it
        // is dropped rather than written past its ends.
        const Span span = spanWithin(rowStart, width, blitBufferPixels);
        int32_t c = span.first;
#if defined(__SSE2__)
        // Sixteen bytes at a time when the ceiling is a byte: a saturating
        // add kept at the ceiling is then min(ceiling, byte + amount), and
        // bytes under a transparent (0) amount are kept as they were.
        if (ceiling >= 0 && ceiling <= 255) {
            const __m128i top = _mm_set1_epi8(static_cast<char>(ceiling));
            const __m128i zero = _mm_setzero_si128();
            for (; c + 16 <= span.end; c += 16) {
                const __m128i amounts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + c));
                auto* out = reinterpret_cast<__m128i*>(destination + rowStart + c);
                const __m128i old = _mm_loadu_si128(out);
                const __m128i added = _mm_min_epu8(_mm_adds_epu8(old, amounts), top);
                const __m128i transparent = _mm_cmpeq_epi8(amounts, zero);
                _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(transparent, old),
                                                   _mm_andnot_si128(transparent, added)));
            }
        }
#endif
        for (; c < span.end; ++c) {
            const int amount = source[c];
            if (amount == 0) continue;
            uint8_t& out = destination[rowStart + c];
            const int sum = out + amount;
            out = static_cast<uint8_t>(sum > ceiling ? ceiling : sum);
        }
    }
}

void addBobWrapped(uint8_t* destination, const Image& picture, int32_t x, int32_t y,
                   int32_t destinationWidth, int32_t ceiling) {
    const int32_t width = picture.width;
    const uint8_t* source = picture.pixels;
    // One index walks the whole bob; it is brought back into the buffer
    // before each write and keeps the adjustment, so the bob re-enters at the
    // opposite edge.
    int64_t index = anchorIndex(picture, x, y, destinationWidth);
    for (int32_t r = 0; r < picture.height; ++r) {
        for (int32_t c = 0; c < width; ++c, ++index, ++source) {
            const int amount = *source;
            if (amount == 0) continue;
            if (index < 0) index += blitBufferPixels;
            if (index >= blitBufferPixels) index -= blitBufferPixels;
            if (index < 0 || index >= blitBufferPixels) continue;
            const int sum = destination[index] + amount;
            destination[index] = static_cast<uint8_t>(sum > ceiling ? ceiling : sum);
        }
        index += destinationWidth - width;
    }
}

void blendOverlay(const Image& picture, float level, int32_t firstRow, int32_t endRow) {
    const int16_t* row = blendRow(blendWeight(level));
    const int64_t pictureSize = int64_t{picture.width} * picture.height;
    const int32_t first = std::max(firstRow, 0);
    const int32_t end = std::min(endRow, screenHeight);
    for (int32_t y = first; y < end; ++y) {
        const int64_t rowStart = int64_t{y} * screenWidth;
        // The picture is read at the frame's own index: a picture smaller than
        // the frame simply ends the overlay early.
        if (rowStart + screenWidth > pictureSize) break;
        const uint8_t* source = picture.pixels + rowStart;
        uint32_t* out = frame + rowStart;
        for (int32_t c = 0; c < screenWidth; ++c) {
            const int index = source[c];
            if (index == 0) continue;
            const uint32_t colour =
                index == shadowIndex ? (out[c] >> 1) & 0x7F7F7Fu : paletteColour(picture.palette, index);
            out[c] = crossFadePixel(out[c], colour, row);
        }
    }
}

void pushPicture(const uint32_t* buffer, const Image& picture, int32_t offset) {
    const int32_t width = picture.width;
    if (offset <= -width) return;
    const int32_t pixelCount = screenWidth * screenHeight;
    if (offset >= screenWidth) {
        for (int32_t i = 0; i < pixelCount; ++i) {
            if (buffer[i] != 0) frame[i] = buffer[i];
        }
        return;
    }
    const int32_t left = std::max(offset, 0);
    const int32_t firstColumn = std::max(-offset, 0);
    const int32_t spanEnd = std::min(offset + width, screenWidth);
    for (int32_t r = 0; r < screenHeight; ++r) {
        uint32_t* out = frame + static_cast<size_t>(r) * screenWidth;
        // The buffer's strip ends one column short of its right edge.
        const uint32_t* strip = buffer + static_cast<size_t>(r) * screenWidth + (screenWidth - left - 1);
        for (int32_t c = 0; c < left; ++c) out[c] = strip[c];
        if (r >= picture.height) continue;
        const uint8_t* source = picture.pixels + (static_cast<size_t>(r) * width + firstColumn) * 4;
        for (int32_t c = left; c < spanEnd; ++c, source += 4) {
            const uint32_t pixel = loadPixel(source);
            if (pixel != 0) out[c] = pixel;
        }
    }
}

// The reference kernels, kept exactly as they were written before their
// speed-ups.
#include "support/reference_kernels.h"

#include <algorithm>
#include <cstring>

#include "display/frame.h"
#include "display/vbe.h"
#include "draw2d/blit.h"
#include "draw2d/tables.h"
#include "image/image.h"
#include "parts/swarm_bob.h"

namespace {

// Adds through unsigned arithmetic, so that a sum past the int32 range wraps modulo 2^32 instead
// of overflowing a signed int.
inline int32_t wrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Subtracts the same way, wrapping modulo 2^32.
inline int32_t wrappingSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Each grid cell covers an 8 by 8 pixel block. Values along the block's left and right edges are
// interpolated down the rows, then across each row. `adding` chooses between summing into the
// destination and overwriting it.
template <bool adding>
void mapBlocks(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture) {
    constexpr int blockSize = 8;
    constexpr int destinationStride = 320;
    for (int blockRow = 0; blockRow < mapGridRows - 1; ++blockRow) {
        for (int blockColumn = 0; blockColumn < mapGridColumns - 1; ++blockColumn) {
            const GridPoint& p00 = grid[blockRow][blockColumn];
            const GridPoint& p10 = grid[blockRow][blockColumn + 1];
            const GridPoint& p01 = grid[blockRow + 1][blockColumn];
            const GridPoint& p11 = grid[blockRow + 1][blockColumn + 1];

            int32_t uL = p00.u, vL = p00.v, lL = p00.light;
            // The per-row edge steps cover a cell's height of 8 rows. Light differences are
            // divided by 8 with an arithmetic shift: for example, light going from 0 to 0x80000
            // steps 0x10000, one level per row.
            const int32_t uLStep = wrappedStep(wrappingSub(p01.u, p00.u));
            const int32_t vLStep = wrappedStep(wrappingSub(p01.v, p00.v));
            const int32_t lLStep = wrappingSub(p01.light, p00.light) >> 3;
            int32_t uR = p10.u, vR = p10.v, lR = p10.light;
            const int32_t uRStep = wrappedStep(wrappingSub(p11.u, p10.u));
            const int32_t vRStep = wrappedStep(wrappingSub(p11.v, p10.v));
            const int32_t lRStep = wrappingSub(p11.light, p10.light) >> 3;

            // A block starts 8 rows and 8 columns per cell into a 320-wide destination. Block row
            // 1, column 2 starts at 8*320+16 = 2576.
            uint32_t* out = destination + (blockRow * blockSize) * destinationStride + blockColumn * blockSize;
            for (int j = 0; j < blockSize; ++j, out += destinationStride) {
                const int32_t du = wrappedStep(wrappingSub(uR, uL));
                const int32_t dv = wrappedStep(wrappingSub(vR, vL));
                const int32_t dl = wrappingSub(lR, lL) >> 3;
                // The row's start values are taken before the edges advance, so row j uses the
                // edge values after j steps.
                uint32_t u = static_cast<uint32_t>(uL);
                uint32_t v = static_cast<uint32_t>(vL);
                uint32_t l = static_cast<uint32_t>(lL);
                uL = wrappingAdd(uL, uLStep);
                vL = wrappingAdd(vL, vLStep);
                lL = wrappingAdd(lL, lLStep);
                uR = wrappingAdd(uR, uRStep);
                vR = wrappingAdd(vR, vRStep);
                lR = wrappingAdd(lR, lRStep);
                for (int i = 0; i < blockSize; ++i) {
                    // u and v are 16.16 fixed point. Their integer parts, masked to 0..255,
                    // address a 256 by 256 texture of 4-byte texels, so coordinates wrap. For
                    // example, u = 0x30000 and v = 0x10000 give texel 259, at byte 1036.
                    const uint32_t texel = ((v >> 16) & 255) * 256 + ((u >> 16) & 255);
                    const uint8_t* t = texture + 4 * texel;
                    // The integer part of the light picks a 256-byte row of scaleTable. Each of
                    // the texel's first three bytes is looked up in that row and packed into bits
                    // 0-7, 8-15 and 16-23.
                    const uint8_t* shade = scaleTable + ((l >> 16) & 255) * 256;
                    const uint32_t colour = static_cast<uint32_t>(shade[t[0]]) |
                                            static_cast<uint32_t>(shade[t[1]]) << 8 |
                                            static_cast<uint32_t>(shade[t[2]]) << 16;
                    if (adding) {
                        // The sum is not saturated, so a channel's carry goes into the next byte.
                        out[i] += colour;
                    } else {
                        out[i] = colour;
                    }
                    u += static_cast<uint32_t>(du);
                    v += static_cast<uint32_t>(dv);
                    l += static_cast<uint32_t>(dl);
                }
            }
        }
    }
}

}  // namespace

void referenceGridMap(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture) {
    mapBlocks<false>(destination, grid, texture);
}

void referenceGridMapAdd(uint32_t* destination, const GridPoint grid[][mapGridColumns], const uint8_t* texture) {
    mapBlocks<true>(destination, grid, texture);
}

void referenceComposeMainPhase(const uint8_t* glowBuffer, const uint32_t* overlayBuffer, const SwarmRamp& ramp,
                               uint32_t scroll, int32_t backgroundLevel, int32_t startPosition, int32_t startRow) {
    constexpr int pixelCount = 64000;
    // The background level picks a scaleTable row, and each looked-up channel is then halved.
    const uint8_t* shade = scaleTable + backgroundLevel * 256;
    // The fade row follows four times the start row, masked to 0..255: row 10 gives 40.
    const int16_t* fadeIn = blendRow((4 * startRow) & 255);
    // A bob is cross-faded onto the screen only at position 0, but `frame` receives the bob colour
    // at any position.
    const bool bobsOnScreen = startPosition == 0;
    const bool trueColour = screenBits == 32;
    uint8_t* linear = trueColour ? linearFrameBuffer + lfbOffset : nullptr;
    // The source walks `frame` four pixels per output pixel, starting at 4*scroll and wrapping at
    // 64000. `frame` is rewritten in the same pass, so the order matters. With scroll 0, n falls
    // back to 0 at k = 16000 and from then on reads pixels this loop has already replaced.
    uint32_t next = (4 * scroll) % pixelCount;
    for (int k = 0; k < pixelCount; ++k) {
        const uint32_t n = next;
        next += 4;
        if (next >= pixelCount) next -= pixelCount;
        const uint32_t source = frame[n];
        const uint32_t background = static_cast<uint32_t>(shade[source & 255] >> 1) |
                                    static_cast<uint32_t>(shade[(source >> 8) & 255] >> 1) << 8 |
                                    static_cast<uint32_t>(shade[(source >> 16) & 255] >> 1) << 16;
        uint32_t screen = background;
        const int glow = glowBuffer[k];
        if (glow != 0) {
            const uint32_t bob = ramp.colour[glow];
            if (bobsOnScreen) screen = crossFadePixel(background, bob, fadeIn);
            frame[k] = bob;
        } else {
            frame[k] = background;
        }
        // A nonzero overlay pixel replaces the screen pixel. A zero overlay pixel lets the screen
        // pixel through.
        const uint32_t shown = overlayBuffer[k] != 0 ? overlayBuffer[k] : screen;
        // In 32-bit mode the pixel is copied into the linear buffer at lfbOffset. Otherwise only
        // its low byte goes to vgaMemory.
        if (trueColour) {
            std::memcpy(linear + 4 * k, &shown, 4);
        } else {
            vgaMemory[k] = static_cast<uint8_t>(shown);
        }
    }
}

namespace {

template <bool mirrored>
void blendTrueColour(uint32_t* destination, const Image& picture, int32_t x, int32_t y, float level,
                     int32_t stride) {
    const int16_t* row = blendRow(blendWeight(level));
    const int32_t width = picture.width;
    // The picture is centred on (x, y). A 16 by 8 picture at (100, 50) with stride 320 starts at
    // 46*320 + 92 = 14812.
    const int64_t start = (int64_t{y} - (picture.height >> 1)) * stride + (int64_t{x} - (picture.width >> 1));
    for (int32_t r = 0; r < picture.height; ++r) {
        const int64_t rowStart = start + int64_t{r} * stride;
        const uint8_t* source = picture.pixels + static_cast<size_t>(r) * width * 4;
        // Clipping uses only the flat index, against 0 and blitBufferPixels. Columns past a row's
        // right edge therefore land at the start of the next row. Taking the max with `first`
        // makes the range empty rather than reversed.
        const int64_t first = std::max<int64_t>(0, -rowStart);
        const int64_t end = std::max(first, std::min<int64_t>(width, blitBufferPixels - rowStart));
        for (int64_t c = first; c < end; ++c) {
            uint32_t& out = destination[rowStart + c];
            // The mirrored form reads column width-1-c and blends every pixel. The plain form
            // skips pixels whose first three bytes are all zero.
            if (mirrored) {
                out = crossFadePixel(out, loadPixel(source + 4 * (width - 1 - c)), row);
            } else {
                const uint8_t* pixel = source + 4 * c;
                if (pixel[0] + pixel[1] + pixel[2] == 0) continue;
                out = crossFadePixel(out, loadPixel(pixel), row);
            }
        }
    }
}

}  // namespace

void referenceBlendSprite(uint32_t* destination, const Image& picture, int32_t x, int32_t y, float level,
                          int32_t destinationWidth) {
    blendTrueColour<false>(destination, picture, x, y, level, destinationWidth);
}

void referenceBlendSpriteMirrored(uint32_t* destination, const Image& picture, int32_t x, int32_t y, float level,
                                  int32_t destinationWidth) {
    blendTrueColour<true>(destination, picture, x, y, level, destinationWidth);
}

void referenceComposePlane(const uint8_t* intensity, const uint32_t* ramp, int32_t stepC, int32_t stepS) {
    const uint32_t c = static_cast<uint32_t>(stepC);
    const uint32_t s = static_cast<uint32_t>(stepS);
    // u and v are 16.16 coordinates. Each row starts one step of c and s further along, and each
    // pixel steps by s and c. 10485760 is 160 << 16, and 72089600 is 1100 << 16.
    uint32_t rowU = 10485760u - 160u * s;
    uint32_t rowV = 72089600u - 100u * c;
    int k = 0;
    for (int y = 0; y < 200; ++y, rowU += c, rowV -= s) {
        uint32_t u = rowU;
        uint32_t v = rowV;
        for (int x = 0; x < 320; ++x, ++k, u += s, v += c) {
            const int glow = intensity[k];
            if (glow != 0) {
                frame[k] = ramp[glow];
                continue;
            }
            // `%` on negative values gives negative results, so m can go below zero. Only that
            // case is clamped, to 0: column -5 on row 0 reads pixel 0.
            const int32_t column = (static_cast<int32_t>(u) >> 16) % 320;
            const int32_t row = (static_cast<int32_t>(v) >> 16) % 200;
            int32_t m = column + 320 * row;
            if (m < 0) m = 0;
            // Each channel is halved, and the mask drops the bit shifted in from the channel
            // above. frame[m] may already hold this pass's output.
            frame[k] = (frame[m] >> 1) & 0x7F7F7Fu;
        }
    }
}

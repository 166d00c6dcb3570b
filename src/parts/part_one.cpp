// Part one: 256 glowing bobs orbiting 20 centres over a frame folded back into
// itself as scrolling 4 x 4 echoes; the start-screen bands flash, player
// captions, "go!", two circling characters and a rising credits panel, all
// fading out at the end. Its main phase writes straight to display memory.
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/crt_math.h"
#include "base/numeric.h"
#include "base/random.h"
#include "display/frame.h"
#include "display/vbe.h"
#include "draw2d/blit.h"
#include "draw2d/font.h"
#include "draw2d/tables.h"
#include "image/image.h"
#include "parts/part_common.h"
#include "parts/part_one.h"
#include "parts/parts.h"
#include "parts/swarm_bob.h"
#include "platform/console.h"
#include "runner/assets.h"
#include "runner/music_clock.h"

namespace {

constexpr int bobCount = 256;
constexpr int centreCount = 20;
constexpr int pixelCount = 64000;

int32_t clampLevel(int32_t level) {
    return std::clamp(level, 0, 255);
}

// Kind of bob i: 20 small, 20 medium, 80 large and 136 largest.
int32_t kindOf(int i) {
    return i < 20 ? 0 : i < 40 ? 1 : i < 120 ? 2 : 3;
}

void setUpSwarm(SwarmBob* bobs) {
    static constexpr float radii[4] = {5.0f, 10.0f, 25.0f, 30.0f};
    const uint32_t t0 = now();
    float centreX[centreCount];
    float centreY[centreCount];
    for (uint32_t i = 0; i < centreCount; ++i) {
        // The integer itself is the angle.
        centreX[i] = static_cast<float>(160.0 + 80.0 * crt::sin(static_cast<double>(t0 + 5744u * i)));
        centreY[i] = static_cast<float>(100.0 + 45.0 * crt::cos(static_cast<double>(t0 + 2949u * i)));
    }
    for (int i = 0; i < bobCount; ++i) {
        SwarmBob& bob = bobs[i];
        bob.centreX = centreX[i % centreCount];
        bob.centreY = centreY[i % centreCount];
        bob.kind = kindOf(i);
        bob.radiusX = radii[bob.kind];
        bob.radiusY = radii[bob.kind];
        drawSwarmBobMotion(bob, 0.0004);
    }
}

int32_t screenY(float y) {
    return truncToInt32(0.8 * (static_cast<double>(y) - 100.0) + 70.0);
}

// The orbits advance by their speeds every frame; the screen is clipped.
void drawSwarm(SwarmBob* bobs, uint8_t* glowBuffer) {
    std::memset(glowBuffer, 0, pixelCount);
    addSwarm(
        bobs, bobCount,
        [](SwarmBob& bob) {
            bob.phaseX = bob.phaseX + bob.speedX;
            bob.phaseY = bob.phaseY + bob.speedY;
        },
        [&](const Image& bobPicture, const SwarmBob& bob, int32_t ceiling) {
            addBob(glowBuffer, bobPicture, swarmScreenX(bob.x), screenY(bob.y), screenWidth, ceiling);
        });
}

// The frame folded into itself: output pixel k reads the frame at
// 4 x (scroll + k) mod 64000, where the pixels before k are already new.
struct FoldWalk {
    uint32_t next;
    explicit FoldWalk(uint32_t scroll) : next((4 * scroll) % pixelCount) {}
    uint32_t step() {
        const uint32_t n = next;
        next += 4;
        if (next >= pixelCount) next -= pixelCount;
        return n;
    }
};

int32_t bandLevel(int32_t first, int32_t last) {
    const int32_t row = musicRow.load();
    return row >= first && row <= last ? 255 : 0;
}

void composeBandPhase(const uint8_t* glowBuffer, const SwarmRamp& ramp, uint32_t scroll) {
    FoldWalk walk(scroll);
    for (int k = 0; k < pixelCount; ++k) {
        const uint32_t n = walk.step();
        const int glow = glowBuffer[k];
        frame[k] = glow != 0 ? ramp.colour[glow] : (frame[n] >> 1) & 0x7F7F7Fu;
    }
    const Image& bands = picture(4);
    const int32_t top = bandLevel(4, 43);
    blendOverlay(bands, static_cast<float>(top), 0, 133);
    const int32_t middle = bandLevel(8, 39);
    blendOverlay(bands, static_cast<float>(middle), 133, 164);
    const int32_t bottom = bandLevel(12, 35);
    blendOverlay(bands, static_cast<float>(bottom), 164, 200);
    present(frame, 0, 255.0f);
}

// One pixel k of the main phase from its source pixel: the frame's new
// pixel written, the pixel to show returned.
inline uint32_t mainPhasePixel(uint32_t* pixels, int k, uint32_t source, const uint8_t* shade, int glow,
                               const SwarmRamp& ramp, const int16_t* fadeIn, uint32_t overlay) {
    const uint32_t background = static_cast<uint32_t>(shade[source & 255] >> 1) |
                                static_cast<uint32_t>(shade[(source >> 8) & 255] >> 1) << 8 |
                                static_cast<uint32_t>(shade[(source >> 16) & 255] >> 1) << 16;
    uint32_t screen = background;
    if (glow != 0) {
        const uint32_t bob = ramp.colour[glow];
        if (fadeIn != nullptr) screen = crossFadePixel(background, bob, fadeIn);
        pixels[k] = bob;
    } else {
        pixels[k] = background;
    }
    return overlay != 0 ? overlay : screen;
}

#if defined(__SSE2__)

// Four source pixels at backgroundLevel and half brightness: every channel
// (level x c) >> 9, which is shade[c] >> 1; the fourth byte 0.
inline __m128i halfShaded(__m128i source, __m128i level) {
    const __m128i zero = _mm_setzero_si128();
    source = _mm_and_si128(source, _mm_set1_epi32(0x00FFFFFF));
    const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(source, zero), level), 9);
    const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(source, zero), level), 9);
    return _mm_packus_epi16(low, high);
}

// Pixels k..k+3 of the main phase on the true-colour display, none of them
// faded in: each frame pixel the background or, under a glow, its ramp
// colour; the overlay or else the background shown.
inline void mainPhaseFour(uint32_t* pixels, int k, const uint32_t source[4], uint32_t glows, __m128i level,
                          const SwarmRamp& ramp, const uint32_t* overlay, uint8_t* linear) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i background =
        halfShaded(_mm_setr_epi32(static_cast<int>(source[0]), static_cast<int>(source[1]),
                                  static_cast<int>(source[2]), static_cast<int>(source[3])),
                   level);
    __m128i framed = background;
    if (glows != 0) {
        const __m128i glow = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(glows)), zero),
                                                zero);
        const __m128i dark = _mm_cmpeq_epi32(glow, zero);
        const __m128i bobs = _mm_setr_epi32(
            static_cast<int>(ramp.colour[glows & 255]), static_cast<int>(ramp.colour[(glows >> 8) & 255]),
            static_cast<int>(ramp.colour[(glows >> 16) & 255]), static_cast<int>(ramp.colour[glows >> 24]));
        framed = _mm_or_si128(_mm_and_si128(dark, background), _mm_andnot_si128(dark, bobs));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + k), framed);
    const __m128i over = _mm_loadu_si128(reinterpret_cast<const __m128i*>(overlay + k));
    const __m128i clear = _mm_cmpeq_epi32(over, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(linear + 4 * k), _mm_or_si128(_mm_and_si128(clear, background), over));
}

#endif

}  // namespace

// Background from the folded frame at backgroundLevel and half brightness;
// bobs go into the frame (the next echoes) and, in position 0, onto the
// screen faded in by the row; the overlay covers everything it draws.
//
// On the true-colour display four pixels go at a time with SSE2, unless one
// of them is faded in or reads a pixel among the four (written before it is
// read, one by one).
void composeMainPhase(const uint8_t* glowBuffer, const uint32_t* overlayBuffer, const SwarmRamp& ramp,
                      uint32_t scroll, int32_t backgroundLevel, int32_t startPosition, int32_t startRow) {
    uint32_t* pixels = frame;
    const uint8_t* shade = scaleTable + backgroundLevel * 256;
    const int16_t* fadeIn = startPosition == 0 ? blendRow((4 * startRow) & 255) : nullptr;
    const bool trueColour = screenBits == 32;
    uint8_t* linear = trueColour ? linearFrameBuffer + lfbOffset : nullptr;
    FoldWalk walk(scroll);
    int k = 0;
#if defined(__SSE2__)
    if (trueColour) {
        const __m128i level = _mm_set1_epi16(static_cast<int16_t>(backgroundLevel));
        for (; k < pixelCount; k += 4) {
            uint32_t next[4];
            bool amongFour = false;
            for (int i = 0; i < 4; ++i) {
                next[i] = walk.step();
                amongFour = amongFour || next[i] - static_cast<uint32_t>(k) < 4u;
            }
            uint32_t glows;
            std::memcpy(&glows, glowBuffer + k, 4);
            if (amongFour || (glows != 0 && fadeIn != nullptr)) {
                for (int i = 0; i < 4; ++i) {
                    const uint32_t shown = mainPhasePixel(pixels, k + i, pixels[next[i]], shade, glowBuffer[k + i],
                                                          ramp, fadeIn, overlayBuffer[k + i]);
                    std::memcpy(linear + 4 * (k + i), &shown, 4);
                }
                continue;
            }
            const uint32_t source[4] = {pixels[next[0]], pixels[next[1]], pixels[next[2]], pixels[next[3]]};
            mainPhaseFour(pixels, k, source, glows, level, ramp, overlayBuffer, linear);
        }
    }
#endif
    for (; k < pixelCount; ++k) {
        const uint32_t shown = mainPhasePixel(pixels, k, pixels[walk.step()], shade, glowBuffer[k], ramp, fadeIn,
                                              overlayBuffer[k]);
        if (trueColour) {
            std::memcpy(linear + 4 * k, &shown, 4);
        } else {
            vgaMemory[k] = static_cast<uint8_t>(shown);
        }
    }
}

namespace {

// The three pulsing levels of the overlay this frame; from position 5 on
// they dim with the row.
struct Pulses {
    int32_t a;  // player 1, the first character
    int32_t b;  // player 2, the second character
    int32_t c;  // the credits
};

Pulses pulsesNow() {
    const uint32_t t = now();
    Pulses pulses{truncToInt32(208.0 + 47.0 * crt::sin(0.1411 * t)), truncToInt32(208.0 + 47.0 * crt::cos(0.1411 * t)),
                  truncToInt32(208.0 + 47.0 * crt::sin(0.12 * t))};
    if (musicReached(5, 0)) {
        const int32_t dim = musicRow.load() * 16;
        pulses.a -= dim;
        pulses.b -= dim;
        pulses.c -= dim;
    }
    pulses.a = clampLevel(pulses.a);
    pulses.b = clampLevel(pulses.b);
    pulses.c = clampLevel(pulses.c);
    return pulses;
}

// The overlay drawn over the main phase, and what it keeps from frame to
// frame: when the credits and "go!" began, and where the characters are.
struct Overlay {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(pixelCount, 0);
    const Glyph* glyphs = nullptr;
    bool creditsTaken = false;
    uint32_t creditsStart = 0;
    bool goTaken = false;
    uint32_t goStart = 0;
    int32_t character1X = 80;
    int32_t character1Y = 100;
    int32_t character2X = 240;
    int32_t character2Y = 100;
};

// From position 3 the credits panel rises half a pixel a refresh.
void drawCredits(Overlay& overlay, const Pulses& pulses) {
    if (!musicReached(3, 0)) return;
    const uint32_t t = now();
    if (!overlay.creditsTaken) {
        overlay.creditsStart = t;
        overlay.creditsTaken = true;
    }
    const int32_t rise = truncToInt32(static_cast<double>(t - overlay.creditsStart) * 0.5);
    blendSprite(overlay.pixels.data(), picture(47), 160, 260 - rise, static_cast<float>(pulses.c), 320);
}

// The players' captions from 1/58 and 1/60, and "go!" from position 2,
// fading out by 5 a refresh.
void drawCaptions(Overlay& overlay, const Pulses& pulses) {
    uint32_t* pixels = overlay.pixels.data();
    if (musicReached(1, 58)) {
        drawText(pixels, "player 1", 13, 10, overlay.glyphs, pulses.a);
        drawText(pixels, "0", 13, 20, overlay.glyphs, pulses.a);
    }
    if (musicReached(1, 60)) {
        drawText(pixels, "player 2", 235, 10, overlay.glyphs, pulses.b);
        drawText(pixels, "0", 293, 20, overlay.glyphs, pulses.b);
    }
    if (musicReached(2, 0)) {
        const uint32_t t = now();
        if (!overlay.goTaken) {
            overlay.goStart = t;
            overlay.goTaken = true;
        }
        const int32_t gone = truncToInt32(static_cast<double>(t - overlay.goStart) * 5.0);
        if (gone < 255) drawText(pixels, "go!", 152, 50, overlay.glyphs, 255 - gone);
    }
}

// One character, facing the other way every four rows.
void drawCharacter(Overlay& overlay, int slot, int32_t x, int32_t y, int32_t pulse) {
    if (musicRow.load() & 4) {
        blendSprite(overlay.pixels.data(), picture(slot), x, y, static_cast<float>(pulse), 320);
    } else {
        blendSpriteMirrored(overlay.pixels.data(), picture(slot), x, y, static_cast<float>(pulse), 320);
    }
}

// The two characters from 2/4 at the places of the frame before; then both
// move on along their circle, half a turn apart.
void drawAndMoveCharacters(Overlay& overlay, const Pulses& pulses) {
    if (musicReached(2, 4)) {
        drawCharacter(overlay, 17, overlay.character1X, overlay.character1Y, pulses.a);
        drawCharacter(overlay, 19, overlay.character2X, overlay.character2Y, pulses.b);
    }
    const uint32_t t = now();
    overlay.character1X = truncToInt32(160.0 + 60.0 * crt::sin(0.01 * t + 3.1415));
    overlay.character1Y = truncToInt32(100.0 + 40.0 * crt::cos(0.01 * t + 3.1415));
    overlay.character2X = truncToInt32(160.0 + 60.0 * crt::sin(0.01 * t));
    overlay.character2Y = truncToInt32(100.0 + 40.0 * crt::cos(0.01 * t));
}

}  // namespace

void runPartOne(int32_t endPosition, int32_t endRow) {
    SwarmBob bobs[bobCount];
    std::vector<uint8_t> glowBuffer(pixelCount);
    setUpSwarm(bobs);
    Overlay overlay;
    std::memset(frame, 0, pixelCount * sizeof(uint32_t));
    const SwarmRamp ramp = swarmRampColours();
    overlay.glyphs = static_cast<const Glyph*>(assets[fontGlyphSlot]);

    do {
        const int32_t startPosition = musicPosition.load();
        drawSwarm(bobs, glowBuffer.data());

        const uint32_t scroll = (now() * 320u) % 16000u;
        const int32_t startRow = musicRow.load();
        std::fill(overlay.pixels.begin(), overlay.pixels.end(), 0u);
        const Pulses pulses = pulsesNow();
        drawCredits(overlay, pulses);
        drawCaptions(overlay, pulses);
        drawAndMoveCharacters(overlay, pulses);

        int32_t backgroundLevel = 255;
        if (musicReached(5, 30)) backgroundLevel = clampLevel(255 - 16 * (musicRow.load() - 30));

        if (musicReached(0, 63) && !musicReached(1, 52)) {
            composeBandPhase(glowBuffer.data(), ramp, scroll);
        } else {
            composeMainPhase(glowBuffer.data(), overlay.pixels.data(), ramp, scroll, backgroundLevel, startPosition,
                             startRow);
        }
    } while (!keyWaiting() && !musicReached(endPosition, endRow));
}

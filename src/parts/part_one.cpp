// Part one: 256 glowing bobs orbiting 20 centres over a frame folded back into
// itself as scrolling 4 x 4 echoes; the start-screen bands flash, player
// captions, "go!", two circling characters and a rising credits panel, all
// fading out at the end. Its main phase writes straight to display memory.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/crt_math.h"
#include "base/numeric.h"
#include "base/random.h"
#include "display/frame.h"
#include "display/vbe.h"
#include "draw2d/blit.h"
#include "draw2d/font.h"
#include "draw2d/tables.h"
#include "image/image.h"
#include "parts/parts.h"
#include "parts/swarm_bob.h"
#include "platform/console.h"
#include "runner/assets.h"
#include "runner/music_clock.h"

namespace {

constexpr int bobCount = 256;
constexpr int centreCount = 20;
constexpr int pixelCount = 64000;

const Image& picture(int slot) {
    return *static_cast<const Image*>(assets[slot]);
}

uint32_t refreshes() {
    return static_cast<uint32_t>(refreshCount.load());
}

int32_t clampLevel(int32_t level) {
    return std::clamp(level, 0, 255);
}

// Kind of bob i: 20 small, 20 medium, 80 large and 136 largest.
int32_t kindOf(int i) {
    return i < 20 ? 0 : i < 40 ? 1 : i < 120 ? 2 : 3;
}

void setUpSwarm(SwarmBob* bobs) {
    static constexpr float radii[4] = {5.0f, 10.0f, 25.0f, 30.0f};
    const uint32_t t0 = refreshes();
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

int32_t screenX(float x) {
    return truncToInt32(0.8 * (static_cast<double>(x) - 160.0) + 160.0);
}

int32_t screenY(float y) {
    return truncToInt32(0.8 * (static_cast<double>(y) - 100.0) + 70.0);
}

// Glows (ceiling 7) while the orbits advance, then cores (ceiling 24).
void drawSwarm(SwarmBob* bobs, uint8_t* glowBuffer) {
    std::memset(glowBuffer, 0, pixelCount);
    for (int i = 0; i < bobCount; ++i) {
        SwarmBob& bob = bobs[i];
        bob.x = static_cast<float>(bob.centreX + bob.radiusX * crt::sin(static_cast<double>(bob.phaseX)));
        bob.y = static_cast<float>(bob.centreY + bob.radiusY * crt::cos(static_cast<double>(bob.phaseY)));
        addBob(glowBuffer, picture(swarmGlowSlot(bob.kind)), screenX(bob.x), screenY(bob.y), screenWidth, 7);
        bob.phaseX = bob.phaseX + bob.speedX;
        bob.phaseY = bob.phaseY + bob.speedY;
    }
    for (int i = 0; i < bobCount; ++i) {
        const SwarmBob& bob = bobs[i];
        addBob(glowBuffer, picture(swarmCoreSlot(bob.kind)), screenX(bob.x), screenY(bob.y), screenWidth,
               swarmIntensityCeiling);
    }
}

// The colours of intensities 0..24 from the ramp picture's palette.
struct Ramp {
    uint32_t colour[swarmIntensityCeiling + 1];
};

Ramp rampColours() {
    Ramp ramp{};
    const uint8_t* palette = picture(swarmRampSlot).palette;
    for (int i = 0; i <= swarmIntensityCeiling; ++i) ramp.colour[i] = paletteColour(palette, i);
    return ramp;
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

void composeBandPhase(const uint8_t* glowBuffer, const Ramp& ramp, uint32_t scroll) {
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

// Background from the folded frame at backgroundLevel and half brightness;
// bobs go into the frame (the next echoes) and, in position 0, onto the
// screen faded in by the row; the overlay covers everything it draws.
void composeMainPhase(const uint8_t* glowBuffer, const uint32_t* overlayBuffer, const Ramp& ramp,
                      uint32_t scroll, int32_t backgroundLevel, int32_t startPosition, int32_t startRow) {
    const uint8_t* shade = scaleTable + backgroundLevel * 256;
    const int16_t* fadeIn = blendRow((4 * startRow) & 255);
    const bool bobsOnScreen = startPosition == 0;
    const bool trueColour = screenBits == 32;
    uint8_t* linear = trueColour ? linearFrameBuffer + lfbOffset : nullptr;
    FoldWalk walk(scroll);
    for (int k = 0; k < pixelCount; ++k) {
        const uint32_t source = frame[walk.step()];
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
        const uint32_t shown = overlayBuffer[k] != 0 ? overlayBuffer[k] : screen;
        if (trueColour) {
            std::memcpy(linear + 4 * k, &shown, 4);
        } else {
            vgaMemory[k] = static_cast<uint8_t>(shown);
        }
    }
}

}  // namespace

void runPartOne(int32_t endPosition, int32_t endRow) {
    SwarmBob bobs[bobCount];
    std::vector<uint8_t> glowBuffer;
    std::vector<uint32_t> overlayBuffer;

    glowBuffer.resize(pixelCount);
    setUpSwarm(bobs);
    overlayBuffer.assign(pixelCount, 0);
    std::memset(frame, 0, pixelCount * sizeof(uint32_t));
    bool scrollTaken = false;
    bool goTaken = false;
    uint32_t scrollStart = 0;
    uint32_t goStart = 0;
    int32_t sprite1X = 80, sprite1Y = 100;
    int32_t sprite2X = 240, sprite2Y = 100;

    const Ramp ramp = rampColours();
    const Glyph* glyphs = static_cast<const Glyph*>(assets[56]);

    do {
        const int32_t startPosition = musicPosition.load();
        drawSwarm(bobs, glowBuffer.data());

        const uint32_t scroll = (refreshes() * 320u) % 16000u;
        const int32_t startRow = musicRow.load();
        std::fill(overlayBuffer.begin(), overlayBuffer.end(), 0u);

        uint32_t t = refreshes();
        int32_t pulseA = truncToInt32(208.0 + 47.0 * crt::sin(0.1411 * t));
        int32_t pulseB = truncToInt32(208.0 + 47.0 * crt::cos(0.1411 * t));
        int32_t pulseC = truncToInt32(208.0 + 47.0 * crt::sin(0.12 * t));
        if (musicReached(5, 0)) {
            const int32_t dim = musicRow.load() * 16;
            pulseA -= dim;
            pulseB -= dim;
            pulseC -= dim;
        }
        pulseA = clampLevel(pulseA);
        pulseB = clampLevel(pulseB);
        pulseC = clampLevel(pulseC);

        if (musicReached(3, 0)) {
            t = refreshes();
            if (!scrollTaken) {
                scrollStart = t;
                scrollTaken = true;
            }
            const int32_t rise = truncToInt32(static_cast<double>(t - scrollStart) * 0.5);
            blendSprite(overlayBuffer.data(), picture(47), 160, 260 - rise, static_cast<float>(pulseC), 320);
        }
        if (musicReached(1, 58)) {
            drawText(overlayBuffer.data(), "player 1", 13, 10, glyphs, pulseA);
            drawText(overlayBuffer.data(), "0", 13, 20, glyphs, pulseA);
        }
        if (musicReached(1, 60)) {
            drawText(overlayBuffer.data(), "player 2", 235, 10, glyphs, pulseB);
            drawText(overlayBuffer.data(), "0", 293, 20, glyphs, pulseB);
        }
        if (musicReached(2, 0)) {
            t = refreshes();
            if (!goTaken) {
                goStart = t;
                goTaken = true;
            }
            const int32_t gone = truncToInt32(static_cast<double>(t - goStart) * 5.0);
            if (gone < 255) drawText(overlayBuffer.data(), "go!", 152, 50, glyphs, 255 - gone);
        }
        if (musicReached(2, 4)) {
            // Both characters face the other way every four rows.
            if (musicRow.load() & 4) {
                blendSprite(overlayBuffer.data(), picture(17), sprite1X, sprite1Y, static_cast<float>(pulseA), 320);
            } else {
                blendSpriteMirrored(overlayBuffer.data(), picture(17), sprite1X, sprite1Y, static_cast<float>(pulseA),
                                    320);
            }
            if (musicRow.load() & 4) {
                blendSprite(overlayBuffer.data(), picture(19), sprite2X, sprite2Y, static_cast<float>(pulseB), 320);
            } else {
                blendSpriteMirrored(overlayBuffer.data(), picture(19), sprite2X, sprite2Y, static_cast<float>(pulseB),
                                    320);
            }
        }
        t = refreshes();
        sprite1X = truncToInt32(160.0 + 60.0 * crt::sin(0.01 * t + 3.1415));
        sprite1Y = truncToInt32(100.0 + 40.0 * crt::cos(0.01 * t + 3.1415));
        sprite2X = truncToInt32(160.0 + 60.0 * crt::sin(0.01 * t));
        sprite2Y = truncToInt32(100.0 + 40.0 * crt::cos(0.01 * t));

        int32_t backgroundLevel = 255;
        if (musicReached(5, 30)) backgroundLevel = clampLevel(255 - 16 * (musicRow.load() - 30));

        if (musicReached(0, 63) && !musicReached(1, 52)) {
            composeBandPhase(glowBuffer.data(), ramp, scroll);
        } else {
            composeMainPhase(glowBuffer.data(), overlayBuffer.data(), ramp, scroll, backgroundLevel, startPosition,
                             startRow);
        }
    } while (!keyWaiting() && !musicReached(endPosition, endRow));
}

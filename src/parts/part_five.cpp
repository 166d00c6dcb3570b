// Part five: greetings in the tunnel. A camera flies along the tunnel's axis
// while two pictures and six lines of text fade in and out on music rows,
// and the whole frame swings slowly between two brightnesses.
#include <cstring>

#include "base/crt_math.h"
#include "base/numeric.h"
#include "display/frame.h"
#include "draw2d/blit.h"
#include "draw2d/font.h"
#include "draw2d/grid_map.h"
#include "engine3d/tunnel.h"
#include "image/image.h"
#include "parts/part_common.h"
#include "parts/parts.h"
#include "platform/console.h"
#include "runner/assets.h"
#include "runner/music_clock.h"

namespace {

struct TextLine {
    const char* text;
    int32_t x;
    int32_t y;
};

constexpr TextLine greetings[6] = {
    {"respect", 83, 100},      {"out", 83, 115}, {"to", 83, 130},
    {"mosco trivex", 13, 145}, {"vok", 83, 160}, {"zibbo quarne", 83, 175},
};

// The levels of one run, all 0 when it starts.
struct Levels {
    float left = 0.0f;
    float right = 0.0f;
    float tunnelLight = 0.0f;
    float line[6] = {};
};

// The music row, read afresh for every test.
bool rowIn(int32_t first, int32_t last, int32_t& row) {
    row = musicRow.load();
    return row >= first && row <= last;
}

bool rowFrom(int32_t first, int32_t& row) {
    row = musicRow.load();
    return row >= first;
}

float fadeIn(int32_t row, int32_t first) {
    return static_cast<float>((row - first) * 32);
}

float fadeOut(int32_t row, int32_t first) {
    return static_cast<float>(255 - (row - first) * 32);
}

// The level table: what each position assigns on which rows, in order; a
// level not assigned keeps its value.
void assignLevels(int32_t position, Levels& levels) {
    int32_t r = 0;
    switch (position) {
    case 15:
        if (rowIn(4, 11, r)) levels.left = fadeIn(r, 4);
        if (rowIn(16, 23, r)) levels.line[0] = fadeIn(r, 16);
        if (rowIn(32, 39, r)) levels.line[1] = fadeIn(r, 32);
        if (rowIn(48, 55, r)) levels.line[2] = fadeIn(r, 48);
        break;
    case 16:
        if (rowIn(0, 7, r)) levels.tunnelLight = 0.0f;
        if (rowIn(8, 15, r)) levels.tunnelLight = fadeIn(r, 8);
        if (rowFrom(16, r)) levels.tunnelLight = 255.0f;
        break;
    case 17:
        if (rowIn(0, 3, r)) levels.right = 0.0f;
        if (rowIn(4, 11, r)) levels.right = fadeIn(r, 4);
        if (rowFrom(12, r)) levels.right = 255.0f;
        // The words go to full level: 511 down to 287, clamped to 255 below.
        if (rowIn(8, 15, r)) levels.line[0] = fadeOut(r, 16);
        if (rowIn(24, 31, r)) levels.line[1] = fadeOut(r, 32);
        if (rowIn(40, 47, r)) levels.line[2] = fadeOut(r, 48);
        if (rowIn(16, 23, r)) levels.line[3] = fadeIn(r, 16);
        if (rowIn(32, 39, r)) levels.line[4] = fadeIn(r, 32);
        if (rowIn(48, 55, r)) levels.line[5] = fadeIn(r, 48);
        break;
    case 18:
        if (rowIn(0, 15, r)) levels.tunnelLight = 255.0f;
        if (rowIn(16, 23, r)) levels.tunnelLight = fadeOut(r, 16);
        if (rowFrom(24, r)) levels.tunnelLight = 0.0f;
        if (rowIn(0, 31, r)) levels.right = 255.0f;
        if (rowIn(32, 39, r)) levels.right = fadeOut(r, 32);
        if (rowFrom(40, r)) levels.right = 0.0f;
        if (rowIn(0, 47, r)) levels.left = 255.0f;
        if (rowIn(48, 55, r)) levels.left = fadeOut(r, 48);
        if (rowFrom(56, r)) levels.left = 0.0f;
        break;
    default:
        break;
    }
}

float clampLevel(float level) {
    if (level < 0.0f) return 0.0f;
    if (level > 255.0f) return 255.0f;
    return level;
}

}  // namespace

void runPartFive(int32_t endPosition, int32_t endRow) {
    const auto* texture = &picture(12);
    const auto* leftPicture = &picture(20);
    const auto* rightPicture = &picture(22);
    const auto* fontGlyphs = static_cast<const Glyph*>(assets[fontGlyphSlot]);
    Levels levels;

    for (;;) {
        const int32_t position = musicPosition.load();
        float fade = static_cast<float>(55.0 * crt::sin(0.1 * now()) + 200.0);
        assignLevels(position, levels);
        fade = clampLevel(fade);

        // The flight goes on from wherever the refresh counter stands.
        const uint32_t t = now();
        const Point3d eye(0.0f, 0.0f, static_cast<float>(6.0 * t - 4.0));
        const Point3d target(0.0f, 0.0f, static_cast<float>(6.0 * t));
        castTunnelGrid(mapGrid, 200.0f, eye, target, 0.0f, 0.65f);
        // Tunnel light 255 keeps 255/256 of the light, 0 makes it black.
        const double tunnelLight = levels.tunnelLight;
        for (auto& row : mapGrid) {
            for (GridPoint& point : row) {
                point.light = truncToInt32(point.light * tunnelLight * 0.00390625);
            }
        }

        if (position < 16) {
            std::memset(frame, 0, sizeof(uint32_t) * 64000);
        } else {
            gridMap(frame, mapGrid, texture->pixels);
        }
        blendSprite(frame, *leftPicture, 80, 80, levels.left, 320);
        blendSprite(frame, *rightPicture, 240, 80, levels.right, 320);

        for (float& level : levels.line) level = clampLevel(level);
        for (int line = 0; line < 6; ++line) {
            if (levels.line[line] != 0.0f) {
                drawText(frame, greetings[line].text, greetings[line].x, greetings[line].y, fontGlyphs,
                         truncToInt32(levels.line[line]));
            }
        }

        present(frame, 0, fade);
        if (keyWaiting()) return;
        if (musicReached(endPosition, endRow)) return;
    }
}

// Part six, the end of the show: a wandering camera flies through a wide
// tunnel with a ribbon of additive sprites coiling round the point it looks
// at, flashes on the beat, two captions in position 20, and the closing
// caption over the frozen last frame fading to black.
#include "base/crt_math.h"
#include "base/numeric.h"
#include "display/frame.h"
#include "draw2d/font.h"
#include "draw2d/grid_map.h"
#include "engine3d/scene.h"
#include "engine3d/scene_draw.h"
#include "engine3d/tunnel.h"
#include "image/image.h"
#include "parts/part_common.h"
#include "parts/parts.h"
#include "platform/console.h"
#include "runner/assets.h"
#include "runner/music_clock.h"

namespace {

// Rows 4..7, 12..15, ..., 60..63; rows 0..3 wrap to a huge odd quarter.
bool inBeatStretch(int32_t row) {
    return ((static_cast<uint32_t>(row) - 4u) / 4u) % 2u == 0u;
}

// The keys of the ribbon, rewritten every frame: within 80 of the object's
// position across the tunnel and within 1000 along it.
void moveRibbon(Object3d* ribbon) {
    const double t = now();
    int k = 0;
    for (Key* key = ribbon->firstKey; key != nullptr; key = key->next, ++k) {
        key->position = Point3d(static_cast<float>(80.0 * crt::sin(k + 0.046 * t)),
                                static_cast<float>(80.0 * crt::cos(3 * k + 0.013 * t)),
                                static_cast<float>(1000.0 * crt::sin(2 * k + 0.014 * t)));
    }
}

// The closing: the caption over the frame as the last pass left it, then
// the frozen picture fading to black until the end mark.
void closing(uint32_t* picture, const Glyph* fontGlyphs, int32_t endPosition, int32_t endRow) {
    const uint32_t endCount = now();
    drawText(picture, "skateboarding is not a crime!!!", 40, 95, fontGlyphs, 255);
    for (;;) {
        float level = static_cast<float>(255.0 - static_cast<double>(now() - endCount));
        if (level < 0.0f) level = 0.0f;
        present(picture, 0, level);
        if (keyWaiting()) return;
        if (musicReached(endPosition, endRow)) return;
    }
}

// One frame of the flight: the camera wanders through the tunnel with the
// ribbon coiling round the point it looks at; startCount is the refresh the
// part started at.
void flyThroughTunnel(const Image& texture, Scene* scene, uint32_t startCount) {
    Object3d* ribbon = scene->firstObject;
    Camera* camera = scene->firstCamera;
    const uint32_t elapsed = now() - startCount;
    const uint32_t t = now();
    const float s = static_cast<float>(crt::sin(0.010545 * t));
    const float c = static_cast<float>(static_cast<double>(s) * s * s);
    const float z = static_cast<float>(8.0 * t);
    // c swings the eye ahead of the target and behind it: the camera
    // looks forward or backward along the tunnel by its sign.
    const Point3d target(static_cast<float>(60.0 * crt::sin(0.01 * elapsed)),
                         static_cast<float>(60.0 * crt::cos(0.01 * elapsed)), static_cast<float>(z - 900.0 * c));
    ribbon->position = target;
    const uint32_t te = now();
    const Point3d eye(static_cast<float>(180.0 * crt::sin(0.00714 * te)),
                      static_cast<float>(180.0 * crt::cos(0.00934 * te)), static_cast<float>(z + 200.0 * c));

    castTunnelGrid(mapGrid, 300.0f, eye, target, 0.0f, 0.65f);
    gridMap(frame, mapGrid, texture.pixels);

    // The sprites are seen through the tunnel's camera.
    moveRibbon(ribbon);
    ribbon->dirty = 1;
    camera->eye = eye;
    camera->target = target;
    camera->roll = 0.0f;
    transform(scene);
    draw(scene, 0);
}

// The two captions of position 20: each starts on its rows and fades out.
struct Captions {
    uint32_t start = 0;
    bool firstOn = false;
    bool secondOn = false;
};

void drawCaptions(Captions& captions, const Glyph* fontGlyphs) {
    if (musicPosition.load() == 20) {
        int32_t row = musicRow.load();
        if (row >= 44 && row <= 50 && !captions.firstOn) {
            captions.start = now();
            captions.firstOn = true;
            captions.secondOn = false;
        }
        row = musicRow.load();
        if (row >= 52 && row <= 63 && !captions.secondOn) {
            captions.firstOn = false;
            captions.start = now();
            captions.secondOn = true;
        }
    }
    // 255 down by 4 a refresh: gone after 64 refreshes.
    const float level = static_cast<float>(255.0 - 4.0 * static_cast<double>(now() - captions.start));
    if (level > 0.0f) {
        if (captions.firstOn) drawText(frame, "bubble bobble", 175, 158, fontGlyphs, truncToInt32(level));
        if (captions.secondOn) drawText(frame, "made in u s a", 175, 180, fontGlyphs, truncToInt32(level));
    }
}

// The flash on the beat: each beat stretch opens one on its first frame,
// and it dies down by 8 a refresh to level 64.
struct Flash {
    uint32_t start;
    bool armed = false;
};

float flashLevel(Flash& flash) {
    if (inBeatStretch(musicRow.load())) {
        if (!flash.armed) {
            flash.armed = true;
            flash.start = now();
        }
    } else {
        flash.armed = false;
    }
    const float level = static_cast<float>(255.0 - 8.0 * static_cast<double>(now() - flash.start));
    return level < 64.0f ? 64.0f : level;
}

}  // namespace

void runPartSix(int32_t endPosition, int32_t endRow) {
    const Image& texture = picture(12);
    const auto* fontGlyphs = static_cast<const Glyph*>(assets[fontGlyphSlot]);
    auto* scene = static_cast<Scene*>(assets[sceneSlot]);

    // The flight and the ribbon start from the same place on every run.
    refreshCount = 0;
    const uint32_t startCount = now();
    Flash flash{startCount};
    Captions captions;

    for (;;) {
        flyThroughTunnel(texture, scene, startCount);
        drawCaptions(captions, fontGlyphs);
        // Through brightFadeTable level 64 is the frame itself; above it the
        // frame brightens up to almost four times.
        present(frame, 1, flashLevel(flash));

        if (keyWaiting() || musicReached(endPosition - 1, 0)) {
            closing(frame, fontGlyphs, endPosition, endRow);
            return;
        }
    }
}

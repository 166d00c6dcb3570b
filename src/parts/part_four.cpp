// Part four: tiles mapped through a swirling grid with two pictures orbiting
// in front, a picture sliding in and pushing the scene out, then a swarm of
// 400 perspective sprites with motion trails that gathers onto a spiral tube
// and scatters with the music, fading to black at the end.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/crt_math.h"
#include "base/numeric.h"
#include "base/random.h"
#include "display/frame.h"
#include "draw2d/blit.h"
#include "draw2d/grid_map.h"
#include "engine3d/scene_draw.h"
#include "image/image.h"
#include "parts/part_common.h"
#include "parts/parts.h"
#include "platform/console.h"
#include "runner/assets.h"
#include "runner/music_clock.h"

namespace {

constexpr int particleCount = 400;

struct Particle {
    int32_t picture;  // sprite of asset slot 35 + picture
    float homeX;      // scattered position
    float homeY;
    float distance;   // camera-space depth
    float x;          // gathered position of this frame
    float y;
};

enum class Phase { intro, pushOut, swarm };

// Order in which the 8 x 8 tiles appear: the top row from right to left,
// then every other row from left to right.
constexpr int32_t tileOrder[64] = {
    8,  7,  6,  5,  4,  3,  2,  1,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64,
};

// What of the warp grid never changes: per grid point the distance term and
// the two angle factors of the swirl's scale.
struct WarpConstants {
    double radius[mapGridRows][mapGridColumns];
    double sinAngle[mapGridRows][mapGridColumns];
    double cosDoubleAngle[mapGridRows][mapGridColumns];
};

const WarpConstants& warpConstants() {
    static const WarpConstants constants = [] {
        WarpConstants c;
        for (int i = 0; i < mapGridRows; ++i) {
            for (int k = 0; k < mapGridColumns; ++k) {
                const double dx = k - 20;
                const double dy = i - 13;
                const double angle = crt::atan2(dx, dy);
                c.radius[i][k] = 0.09 * crt::sqrt(dx * dx + dy * dy);
                c.sinAngle[i][k] = crt::sin(angle);
                c.cosDoubleAngle[i][k] = crt::cos(2.0 * angle);
            }
        }
        return c;
    }();
    return constants;
}

// Redraws the 256 x 256 canvas: the fill colour, then every tile whose
// threshold has been passed by the falling level.
void buildTileCanvas(const Image& tile, Image& canvas, float level) {
    uint32_t* pixels = reinterpret_cast<uint32_t*>(canvas.pixels);
    for (int32_t i = 0; i < 65536; ++i) pixels[i] = (pixels[i] & 0xFF000000u) | 0x00401023u;
    for (int32_t n = 0; n < 64; ++n) {
        const int32_t row = n / 8;
        const int32_t column = n % 8;
        const int32_t threshold = 255 - 3 * tileOrder[n];
        const float tileLevel = threshold >= level ? 255.0f : 0.0f;
        blendSprite(pixels, tile, 16 + 32 * column, 16 + 32 * row, tileLevel, 256);
    }
}

// One background frame: the old frame darkened to half, the tile canvas
// added through the swirling grid, and the two orbiting pictures.
void drawWarpBackground() {
    const double phaseA = static_cast<float>(now() * 0.0046);
    const double phaseB = static_cast<float>(now() * 0.0075);
    const double phaseC = static_cast<float>(now() * 0.0086);
    const double phaseD = static_cast<float>(now() * 0.0014);

    for (int32_t i = 0; i < 64000; ++i) frame[i] = (frame[i] & 0xFF000000u) | ((frame[i] >> 1) & 0x007F7F7Fu);

    const WarpConstants& warp = warpConstants();
    const double sinA = crt::sin(phaseA);
    const double swirl = 0.2 * 3.14159265 * sinA * sinA * crt::cos(phaseB);
    const double centreU = 128.0 + 60.0 * crt::sin(phaseB);
    const double centreV = 128.0 + 60.0 * crt::cos(phaseC);
    float rowPhase = static_cast<float>(phaseD);
    for (int i = 0; i < mapGridRows; ++i) {
        const double bend = 0.3 * (1.0 + 0.9 * crt::cos(static_cast<double>(rowPhase)));
        float columnPhase = rowPhase;
        for (int k = 0; k < mapGridColumns; ++k) {
            const double dx = k - 20;
            const double dy = i - 13;
            const double radius = warp.radius[i][k];
            const double phi = swirl + bend * crt::sin(static_cast<double>(columnPhase));
            const double sinPhi = crt::sin(phi);
            const double cosPhi = crt::cos(phi);
            const double rotatedU = dx * sinPhi - dy * cosPhi;
            const double rotatedV = dx * cosPhi + dy * sinPhi;
            const double scaleU = 0.3 * (8.0 - 9.0 * crt::sin(radius - phaseA)) * (1.0 + 0.3 * warp.sinAngle[i][k]);
            const double scaleV =
                0.3 * (8.0 - 9.0 * crt::sin(radius - phaseB)) * (1.0 + 0.3 * warp.cosDoubleAngle[i][k]);
            const double u = centreU + 3.5 * rotatedU * scaleU;
            const double v = centreV + 3.5 * rotatedV * scaleV;
            GridPoint& point = mapGrid[i][k];
            point.u = truncToInt32(u * 65536.0);
            point.v = truncToInt32(v * 65536.0);
            point.light = 255 * 65536;
            columnPhase = static_cast<float>(columnPhase + 0.0769);
        }
        rowPhase = static_cast<float>(rowPhase + 0.0945);
    }

    const float level = static_cast<float>(255.0 - std::min(2.5 * now(), 255.0));
    Image& canvas = *static_cast<Image*>(assets[14]);
    buildTileCanvas(picture(24), canvas, level);
    gridMapAdd(frame, mapGrid, canvas.pixels);

    const double orbit = now() * 0.0157;
    const int32_t x1 = truncToInt32(210.0 + 50.0 * crt::sin(orbit));
    const int32_t y1 = truncToInt32(100.0 + 50.0 * crt::cos(orbit));
    const int32_t x2 = truncToInt32(210.0 - 50.0 * crt::sin(orbit));
    const int32_t y2 = truncToInt32(100.0 - 50.0 * crt::cos(orbit));
    // The mirrored one of the two swaps every eight rows, on rows 3, 11, 19...
    const uint32_t group = (static_cast<uint32_t>(musicRow.load()) - 3u) >> 3;
    if (group % 2 == 1) {
        drawSprite(picture(16), x1, y1);
        drawSpriteMirrored(picture(18), x2, y2);
    } else {
        drawSpriteMirrored(picture(16), x1, y1);
        drawSprite(picture(18), x2, y2);
    }
}

void halveAllBytes(std::vector<uint32_t>& buffer) {
    for (uint32_t& pixel : buffer) pixel = (pixel >> 1) & 0x7F7F7F7Fu;
}

double clampUnit(double value) { return std::clamp(value, 0.0, 1.0); }

// Each particle's scattered place, depth and sprite: ten draws from the
// shared sequence, six of them unused.
void setUpParticles(Particle* particles) {
    for (int i = 0; i < particleCount; ++i) {
        Particle& particle = particles[i];
        particle.homeX = static_cast<float>(nextRandom() % 800 - 400);
        particle.homeY = static_cast<float>(nextRandom() % 600 - 300);
        particle.distance = static_cast<float>(nextRandom() % 1000 + 64);
        for (int unused = 0; unused < 6; ++unused) nextRandom();
        particle.picture = nextRandom() % 12;
        particle.x = 0.0f;
        particle.y = 0.0f;
    }
}

// The sliding picture: it wobbles in from the left from 10/16, is pushed
// out to the right from 11/54, and once it has left the swarm has the
// screen (the frame cleared).
struct Slide {
    Phase phase = Phase::intro;
    uint32_t entryCount = 0;  // the refresh count before the part reset it
    int32_t pictureWidth = 0;
    bool moving = false;
    uint32_t movingStart = 0;
    int32_t introOffset = 0;
    int32_t scroll = 0;  // the picture's left column
    uint32_t pushStart = 0;
};

void moveSlidingPicture(Slide& slide) {
    if (slide.phase == Phase::intro) {
        if (musicReached(11, 54)) {
            slide.pushStart = now();
            slide.phase = Phase::pushOut;
        } else {
            if (musicReached(10, 16) && !slide.moving) {
                slide.moving = true;
                slide.movingStart = now();
            }
            int32_t offset = slide.moving ? truncToInt32(static_cast<double>(now() - slide.movingStart) * 4.0) : 0;
            offset = std::min(offset, 180);
            const uint32_t sinceEntry = now() - slide.entryCount;
            slide.introOffset = truncToInt32(crt::sin(sinceEntry * 0.0343763) * 60.5 + offset);
            slide.scroll = slide.moving ? slide.introOffset - slide.pictureWidth - 40 : -slide.pictureWidth - 40;
        }
    }
    if (slide.phase == Phase::pushOut) {
        slide.scroll = truncToInt32((slide.introOffset - slide.pictureWidth - 40) +
                                    static_cast<double>(now() - slide.pushStart) * 12.0);
        if (slide.scroll >= 320) {
            std::memset(frame, 0, 64000 * sizeof(uint32_t));
            slide.phase = Phase::swarm;
        }
    }
}

// The swarm's events: it gathers onto the tube from 12/8 (the event at
// 12/4 waits for it), scatters from 13/4, and from 14/4 gathers again as
// the picture fades to black.
struct SwarmEvents {
    float gather = 0.0f;  // 0 scattered, 1 on the tube
    bool gatherTaken = false;
    bool scatterTaken = false;
    bool finalTaken = false;
    bool invert = false;
    uint32_t eventStart = 0;
};

// Follows the events for this frame; the fade level.
int32_t followSwarmEvents(SwarmEvents& events) {
    int32_t fade = 255;
    if (musicReached(12, 4) && !events.gatherTaken && !musicReached(13, 0)) {
        events.eventStart = now();
        events.gatherTaken = true;
    }
    if (musicReached(13, 4) && !events.scatterTaken) {
        events.eventStart = now();
        events.gatherTaken = false;
        events.scatterTaken = true;
    }
    if (musicReached(14, 4) && !events.finalTaken) {
        events.eventStart = now();
        events.gatherTaken = false;
        events.scatterTaken = true;
        events.finalTaken = true;
        events.invert = true;
    } else if (events.gatherTaken) {
        events.gather = static_cast<float>(clampUnit(static_cast<double>(now() - events.eventStart) * 0.0141));
    }
    if (!musicReached(12, 8)) events.gather = 0.0f;
    if (events.scatterTaken) {
        events.gather = static_cast<float>(clampUnit(1.0 - static_cast<double>(now() - events.eventStart) * 0.0141));
    }
    if (events.finalTaken) {
        const double level = 255.0 - static_cast<double>(now() - events.eventStart) * 255.0 * 0.01;
        fade = std::clamp(truncToInt32(level), 0, 255);
    }
    if (events.invert) events.gather = static_cast<float>(1.0 - events.gather);
    return fade;
}

// The particles fly towards the camera, each drawn on its way from its
// scattered place to the spinning tube, the odd ones also at their
// scattered place, into the halved trails.
void drawParticles(Particle* particles, std::vector<uint32_t>& trailBuffer, float gather) {
    const int32_t spin = truncToInt32(now() * 6.0);
    halveAllBytes(trailBuffer);
    const double tilt = 0.4 * crt::sin(now() * 0.0475);
    const double sinTilt = crt::sin(tilt);
    const double cosTilt = crt::cos(tilt);
    for (int i = 0; i < particleCount; ++i) {
        Particle& particle = particles[i];
        particle.distance = static_cast<float>(particle.distance - 30.0);
        if (particle.distance < 64.0f) particle.distance = static_cast<float>(particle.distance + 664.0);
        const double angle = (static_cast<double>(particle.distance) + spin) * 0.01;
        particle.x = static_cast<float>(particle.homeX + (32.0 * crt::sin(angle) - particle.homeX) * gather);
        particle.y = static_cast<float>(particle.homeY + (24.0 * crt::cos(angle) - particle.homeY) * gather);
        const float turnedX = static_cast<float>(particle.x * sinTilt + particle.y * cosTilt);
        const float turnedY = static_cast<float>(particle.x * cosTilt - particle.y * sinTilt);
        const Image* sprite = &picture(35 + particle.picture);
        const int32_t centreX = truncToInt32(crt::sin(now() * 0.02) * 50.0 + 160.0);
        const int32_t centreY = truncToInt32(crt::cos(now() * 0.0053) * 40.0 + 100.0);
        drawPointSprite(trailBuffer.data(), sprite, turnedX, turnedY, particle.distance, centreX, centreY);
        if (i % 2 == 1) {
            const int32_t homeCentreX = truncToInt32(crt::sin(now() * 0.003) * 50.0 + 160.0);
            const int32_t homeCentreY = truncToInt32(crt::cos(now() * 0.003) * 40.0 + 100.0);
            drawPointSprite(trailBuffer.data(), sprite, particle.homeX, particle.homeY, particle.distance, homeCentreX,
                            homeCentreY);
        }
    }
}

}  // namespace

void runPartFour(int32_t endPosition, int32_t endRow) {
    Particle particles[particleCount];
    setUpParticles(particles);
    // Cleared, so the strip left of the sliding picture starts black.
    std::vector<uint32_t> trailBuffer(64000, 0);

    Slide slide;
    slide.entryCount = now();
    refreshCount = 0;
    const Image& slidingPicture = picture(3);
    slide.pictureWidth = slidingPicture.width;
    SwarmEvents events;

    for (;;) {
        moveSlidingPicture(slide);
        if (slide.phase != Phase::swarm) drawWarpBackground();
        const int32_t fade = followSwarmEvents(events);
        if (slide.phase != Phase::intro) drawParticles(particles, trailBuffer, events.gather);

        if (slide.phase == Phase::swarm) {
            present(trailBuffer.data(), 0, static_cast<float>(fade));
        } else {
            pushPicture(trailBuffer.data(), slidingPicture, slide.scroll);
            present(frame, 0, static_cast<float>(fade));
        }
        if (keyWaiting() || musicReached(endPosition, endRow)) break;
    }
}

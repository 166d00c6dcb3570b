// The two players, bubbly little dragons riding skateboards, facing right:
// player 1 sky blue with an orange crest, player 2 hot pink in a backwards
// cyan cap. Drawn from distance shapes with puffy lighting and a dark
// outline; big true-colour (bue, boe), small true-colour and mirrored
// (bb1_32, bb2_32, bb1_32f, bb2_32f) and big palettised (bb1, bb2).
#include <algorithm>
#include <cmath>

#include "pictures/families.h"
#include "pictures/quantise.h"
#include "pictures/raster.h"
#include "pictures/sdf.h"

namespace {

struct Player {
    Rgb body, belly, accent, deck, wheel, rim;
    bool cap;  // player 2 wears a cap, player 1 has a crest of spikes
};

const Player playerOne{hex(0x3AB8FF), hex(0xFFF8D8), hex(0xFF8A2A), hex(0xFF3C8C), hex(0x40F0E0), hex(0xFF60C0), false};
const Player playerTwo{hex(0xFF5AA0), hex(0xFFF8E0), hex(0x30D8F0), hex(0xFF9A2A), hex(0xF8F060), hex(0x50E8FF), true};

const Rgb outlineColour = hex(0x1A0A30);

double bodyField(Point2 p) {
    double d = sdCircle(p, {0.45, 0.52}, 0.27);
    d = smoothUnion(d, sdCircle(p, {0.63, 0.40}, 0.21), 0.08);
    d = smoothUnion(d, sdTriangle(p, {0.13, 0.70}, {0.24, 0.50}, {0.30, 0.70}), 0.05);  // tail
    return d;
}

double armField(Point2 p) { return sdEllipse(p, {0.70, 0.64}, 0.055, 0.042); }
double footField(Point2 p, double x) { return sdEllipse(p, {x, 0.80}, 0.095, 0.055); }

double deckField(Point2 p) {
    double d = sdCapsule(p, {0.20, 0.875}, {0.80, 0.875}, 0.026);
    d = std::min(d, sdCapsule(p, {0.20, 0.875}, {0.10, 0.835}, 0.026));
    d = std::min(d, sdCapsule(p, {0.80, 0.875}, {0.90, 0.835}, 0.026));
    return d;
}

double wheelField(Point2 p) {
    return std::min(sdCircle(p, {0.29, 0.935}, 0.042), sdCircle(p, {0.71, 0.935}, 0.042));
}

double crestField(Point2 p) {
    double d = sdTriangle(p, {0.50, 0.24}, {0.60, 0.21}, {0.51, 0.09});
    d = std::min(d, sdTriangle(p, {0.36, 0.30}, {0.47, 0.24}, {0.34, 0.15}));
    d = std::min(d, sdTriangle(p, {0.23, 0.42}, {0.33, 0.32}, {0.19, 0.28}));
    return d - 0.012;
}

double capField(Point2 p) {
    // Dome over the head, brim pointing backwards (to the left).
    double dome = sdEllipse(p, {0.62, 0.25}, 0.19, 0.12);
    dome = std::max(dome, p.y - 0.27);
    const double brim = sdCapsule(p, {0.30, 0.27}, {0.46, 0.27}, 0.028);
    return std::min(dome, brim);
}

struct Shade {
    Rgb colour;
    double alpha;
};

// How a render is toned. The big pictures are blended and shown as drawn;
// the small ones are also added onto the carousel's echo, which doubles
// them, so their bodies are kept in saturated mid-tones (`level` is the
// body's brightness, 1 = as drawn) with a light rim on the shadow side,
// and only the eyes and specular highlights near white.
struct Tone {
    double level = 1.0;
    double rim = 0.0;  // extra rim light on the lower right (shadow) side
};

// Pushes a colour away from its grey by `amount` (1 = unchanged).
Rgb saturated(Rgb c, double amount) {
    const double grey = (c.r + c.g + c.b) / 3.0;
    return {std::max(grey + (c.r - grey) * amount, 0.0), std::max(grey + (c.g - grey) * amount, 0.0),
            std::max(grey + (c.b - grey) * amount, 0.0)};
}

// Colour of the figure at point p (unit square), `edge` = outline width.
Shade shadeAt(const Player& who, Point2 p, double edge, const Tone& tone) {
    // Plastic lighting, toned: the diffuse body scaled to the tone's level,
    // the rim and the specular highlight added at full strength.
    auto lit = [&](Rgb base, Vec3 n, double shininess, double specular, Rgb rimColour) {
        if (tone.level >= 1.0 && tone.rim <= 0.0) return ::lit(base, n, shininess, specular, rimColour);
        const Rgb body = saturated(::lit(base, n, shininess, 0.0, {}), 1.35) * tone.level;
        const Rgb highlight = ::lit({}, n, shininess, specular, {});
        const Rgb rim = ::lit({}, n, shininess, 0.0, rimColour) * (tone.level + tone.rim);
        return body + highlight + rim;
    };
    const double body = bodyField(p);
    const double arm = armField(p);
    const double feet = std::min(footField(p, 0.38), footField(p, 0.60));
    const double deck = deckField(p);
    const double wheels = wheelField(p);
    const double extra = who.cap ? capField(p) : crestField(p);
    const double all = std::min({body, arm, feet, deck, wheels, extra});
    if (all > edge) return {{}, 0};

    Rgb c = outlineColour;
    auto layer = [&](double d, Rgb colour) {
        if (d < 0) c = colour;
        else if (d < edge) c = outlineColour;
    };
    // Back to front: wheels, deck, body, belly, feet, arm, crest or cap, face.
    if (wheels < edge)
        layer(wheels, lit(who.wheel, puffyNormal(wheelField, p, 0.03), 30, 0.6, who.rim));
    if (deck < edge) {
        const Rgb stripe = std::fmod(p.x * 40.0, 2.0) < 1.0 ? who.deck : mix(who.deck, hex(0xFFFFFF), 0.25);
        layer(deck, lit(stripe, puffyNormal(deckField, p, 0.02), 40, 0.7, who.rim));
    }
    if (body < edge) {
        const Vec3 n = puffyNormal(bodyField, p, 0.16);
        Rgb base = who.body;
        const double belly = sdEllipse(p, {0.58, 0.60}, 0.15, 0.17);
        if (belly < 0) base = tone.level < 1.0 ? mix(who.body, who.belly, 0.5) * 1.2 : who.belly * 1.2;
        layer(body, lit(base, n, 36, 0.75, who.rim));
        if (body < 0 && std::abs(belly) < edge * 0.5) c = mix(c, outlineColour, 0.6);
        // Spots on the back.
        const double spots = std::min({sdCircle(p, {0.33, 0.50}, 0.035), sdCircle(p, {0.40, 0.40}, 0.025),
                                       sdCircle(p, {0.30, 0.61}, 0.022)});
        if (body < 0 && spots < 0) c = lit(mix(who.body, hex(0xFFFFFF), 0.35), n, 36, 0.75, who.rim);
    }
    if (feet < edge)
        layer(feet, lit(who.body * 0.85, puffyNormal([](Point2 q) { return std::min(footField(q, 0.38), footField(q, 0.60)); }, p, 0.05), 30, 0.6, who.rim));
    if (arm < edge) layer(arm, lit(who.body, puffyNormal(armField, p, 0.05), 30, 0.6, who.rim));
    if (extra < edge) {
        if (who.cap)
            layer(extra, lit(who.accent, puffyNormal(capField, p, 0.06), 50, 0.9, hex(0xFFFFFF)));
        else
            layer(extra, lit(who.accent, puffyNormal(crestField, p, 0.04), 40, 0.8, hex(0xFFE060)));
    }
    if (body < 0) {
        // Eyes: the far one smaller, both looking right; white, pupil, glint.
        struct Eye {
            Point2 centre;
            double rx, ry;
        };
        const Eye eyes[2] = {{{0.56, 0.35}, 0.062, 0.092}, {{0.71, 0.34}, 0.078, 0.108}};
        for (const Eye& e : eyes) {
            const double white = sdEllipse(p, e.centre, e.rx, e.ry);
            if (white < edge) c = white < 0 ? hex(0xFFFFFF) : outlineColour;
            const double pupil = sdEllipse(p, {e.centre.x + e.rx * 0.38, e.centre.y + e.ry * 0.12}, e.rx * 0.52, e.ry * 0.58);
            if (pupil < 0) c = hex(0x201040);
            if (sdCircle(p, {e.centre.x + e.rx * 0.2, e.centre.y - e.ry * 0.25}, e.rx * 0.28) < 0) c = hex(0xFFFFFF);
        }
        // Smile and cheek.
        const double smile = std::abs(sdCircle(p, {0.77, 0.42}, 0.06)) - edge * 0.45;
        if (smile < 0 && p.y > 0.44 && p.x > 0.74) c = outlineColour;
        if (sdEllipse(p, {0.70, 0.49}, 0.04, 0.025) < 0) c = mix(c, hex(0xFF5070), 0.55);
    }
    return {c, 1};
}

// Renders a player into a square canvas, supersampled; `outlinePixels` is
// the outline width in pixels of the result.
Canvas renderPlayer(const Player& who, int size, double outlinePixels, const Tone& tone = {}) {
    Canvas canvas(size, size);
    const int samples = 4;
    const double edge = outlinePixels / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgb sum;
            double alpha = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const Point2 p{(x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size};
                    const Shade s = shadeAt(who, p, edge, tone);
                    sum = sum + s.colour * s.alpha;
                    alpha += s.alpha;
                }
            if (alpha > 0) canvas.blend(x, y, sum * (1.0 / alpha), alpha / (samples * samples));
        }
    return canvas;
}

// The big palettised sprite: 253 colours by median cut, index 254 around
// the figure (transparent for the sprite drawer).
TgaPicture palettisedPlayer(const Player& who, int imageType, int mapBits) {
    Canvas canvas = renderPlayer(who, 88, 1.6);
    std::vector<uint32_t> palette = medianCutPalette(canvas, 253, 0.5);
    palette.resize(256, 0);
    palette[254] = 0xFF00FF;  // never shown
    std::vector<bool> usable(256, false);
    for (int i = 0; i < 253; ++i) usable[static_cast<size_t>(i)] = true;
    TgaPicture picture;
    picture.imageType = imageType;
    picture.width = canvas.width;
    picture.height = canvas.height;
    picture.depth = 8;
    picture.colourMap = palette;
    picture.colourMapBits = mapBits;
    picture.pixels = mapToPalette(canvas, palette, usable, 0.5, 254);
    return picture;
}

}  // namespace

void paintCharacters(PictureList& out) {
    Canvas big1 = renderPlayer(playerOne, 64, 1.4);
    Canvas big2 = renderPlayer(playerTwo, 64, 1.4);
    out.push_back({"bue", trueColourPicture(big1, 32, 10)});
    out.push_back({"boe", trueColourPicture(big2, 24, 10)});
    // The small ones fill their 44 x 44 limit.
    const Tone dim{0.5, 0.8};
    Canvas small1 = renderPlayer(playerOne, 44, 1.2, dim);
    Canvas small2 = renderPlayer(playerTwo, 44, 1.2, dim);
    Canvas small1m = small1.mirrored();
    Canvas small2m = small2.mirrored();
    out.push_back({"bb1_32", trueColourPicture(small1, 32, 2)});
    out.push_back({"bb2_32", trueColourPicture(small2, 24, 2)});
    out.push_back({"bb1_32f", trueColourPicture(small1m, 24, 10)});
    out.push_back({"bb2_32f", trueColourPicture(small2m, 32, 10)});
    out.push_back({"bb1", palettisedPlayer(playerOne, 9, 32)});
    out.push_back({"bb2", palettisedPlayer(playerTwo, 9, 24)});
}

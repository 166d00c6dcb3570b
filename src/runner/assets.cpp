// Loading and freeing of everything the show draws with, in a fixed order.
#include "runner/assets.h"

#include <cstddef>
#include <cstring>

#include "base/random.h"
#include "display/frame.h"
#include "draw2d/font.h"
#include "draw2d/tables.h"
#include "engine3d/scene.h"
#include "image/image.h"

void* assets[assetSlotCount];

namespace {

struct PictureFile {
    int slot;
    const char* path;
};

// The first pictures: slots 13, 14 and 24, then the glows and cores of the bobs.
constexpr PictureFile firstPictures[] = {
    {13, "gfx\\palmap.tga"}, {14, "gfx\\pal32b.tga"}, {24, "gfx\\g2.tga"},
    {25, "gfx\\p1.tga"},     {26, "gfx\\p2.tga"},     {27, "gfx\\p3.tga"},
    {28, "gfx\\p4.tga"},     {29, "gfx\\p5.tga"},     {30, "gfx\\o1.tga"},
    {31, "gfx\\o2.tga"},     {32, "gfx\\o3.tga"},     {33, "gfx\\o4.tga"},
    {34, "gfx\\o5.tga"},
};

// The characters, the carousel letters and the credits.
constexpr PictureFile spritePictures[] = {
    {20, "gfx\\bb1_32.tga"}, {21, "gfx\\bb1_32f.tga"}, {16, "gfx\\bb1.tga"},  {17, "gfx\\bue.tga"},
    {22, "gfx\\bb2_32.tga"}, {23, "gfx\\bb2_32f.tga"}, {18, "gfx\\bb2.tga"},  {19, "gfx\\boe.tga"},
    {48, "gfx\\z1.tga"},     {49, "gfx\\z2.tga"},      {50, "gfx\\z3.tga"},   {51, "gfx\\z4.tga"},
    {52, "gfx\\z5.tga"},     {53, "gfx\\z6.tga"},      {54, "gfx\\z7.tga"},   {47, "gfx\\teksto.tga"},
    {15, "gfx\\jeksi.tga"},
};

// The big pictures and the tunnel texture.
constexpr PictureFile largePictures[] = {
    {1, "gfx\\dopette.tga"}, {2, "gfx\\pipette.tga"},  {3, "gfx\\krp.tga"},  {4, "gfx\\bobfinal.tga"},
    {5, "gfx\\digi.tga"},    {11, "gfx\\kattotex.tga"}, {12, "gfx\\fett.tga"},
};

// The particles, divided by 4 once read.
constexpr PictureFile particlePictures[] = {
    {35, "gfx\\aa1.tga"}, {36, "gfx\\aa2.tga"}, {37, "gfx\\aa3.tga"}, {38, "gfx\\aa4.tga"},
    {39, "gfx\\ab1.tga"}, {40, "gfx\\ab2.tga"}, {41, "gfx\\ab3.tga"}, {42, "gfx\\ab4.tga"},
    {43, "gfx\\ac1.tga"}, {44, "gfx\\ac2.tga"}, {45, "gfx\\ac3.tga"}, {46, "gfx\\ac4.tga"},
};

// Every slot that holds an Image.
constexpr int pictureSlots[] = {1,  2,  3,  4,  5,  11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
                                40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};

void readPicture(int slot, const char* path) {
    // A picture that cannot be read ends the program inside the constructor;
    // the slot then stays empty and the memory of the record is given back.
    assets[slot] = new Image(path);
}

template <std::size_t count>
void readPictures(const PictureFile (&files)[count]) {
    for (const PictureFile& file : files) readPicture(file.slot, file.path);
}

// Shifts every byte of a picture right: 1 halves it, 2 divides it by 4. The
// pictures treated so are true colour, so this is all four bytes of every
// pixel; the whole buffer is taken, whatever its form, so a picture of
// another form cannot be overrun.
void shiftPictureBytes(int slot, int shift) {
    auto* image = static_cast<Image*>(assets[slot]);
    std::size_t count = std::size_t(image->width) * std::size_t(image->height) * std::size_t(image->bytesPerPixel);
    for (std::size_t i = 0; i < count; ++i) image->pixels[i] = static_cast<uint8_t>(image->pixels[i] >> shift);
}

}  // namespace

void loadAssets() {
    // The frame, cleared so that nothing from an earlier run shows.
    std::size_t frameBytes = std::size_t(screenWidth) * std::size_t(screenHeight) * std::size_t(screenBytesPerPixel);
    frame = new uint32_t[frameBytes / 4];
    std::memset(frame, 0, frameBytes);

    readPictures(firstPictures);
    // Halve the two canvas pictures.
    shiftPictureBytes(14, 1);
    shiftPictureBytes(24, 1);

    readPictures(spritePictures);

    // The shade table, then the cross-fade table.
    scaleTable = new uint8_t[scaleTableEntries];
    buildScaleTable();
    blendTable = new int16_t[blendTableEntries];
    buildBlendTable();

    readPictures(largePictures);

    // The fade tables, plain and bright.
    buildFadeTable();
    buildBrightFadeTable();

    // The font, then its glyphs.
    readPicture(fontSlot, "gfx\\font1.tga");
    auto* glyphs = new Glyph[fontGlyphCount]();
    assets[fontGlyphSlot] = glyphs;
    cutFont(*static_cast<const Image*>(assets[fontSlot]), glyphs);

    // The particles, quartered.
    readPictures(particlePictures);
    for (const PictureFile& file : particlePictures) shiftPictureBytes(file.slot, 2);

    // The scene, built on the frame.
    auto* scene = new Scene(frame);
    assets[sceneSlot] = scene;
    buildScene(scene, static_cast<Image*>(assets[35]), nextRandom);
}

void freeAssets() {
    // Also called after a load that the program's end cut short: whatever
    // was not allocated is null, and everything freed is set to null so that
    // nothing is freed twice.
    delete[] frame;
    frame = nullptr;
    for (int slot : pictureSlots) {
        delete static_cast<Image*>(assets[slot]);
        assets[slot] = nullptr;
    }
    delete[] scaleTable;
    scaleTable = nullptr;
    delete[] blendTable;
    blendTable = nullptr;
    freeGlyphs(static_cast<Glyph*>(assets[fontGlyphSlot]));
    assets[fontGlyphSlot] = nullptr;
    // Then the scene last.
    delete static_cast<Scene*>(assets[sceneSlot]);
    assets[sceneSlot] = nullptr;
}

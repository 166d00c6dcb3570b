// Loading and freeing of everything the show draws with, in a fixed order.
#include "runner/assets.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "base/random.h"
#include "display/frame.h"
#include "display/vbe.h"
#include "draw2d/font.h"
#include "draw2d/tables.h"
#include "engine3d/scene.h"
#include "image/image.h"
#include "platform/console.h"
#include "platform/program.h"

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

// What the show's drawing code relies on in a slot's picture: its form and
// its least size. The reader accepts short and odd files as they come; a
// picture that would make its users read or write past its pixels is
// refused here, before any part runs.
enum class Form {
    trueColour,    // four bytes per pixel
    eightBit,      // one byte per pixel
    colourMapped,  // one byte per pixel and a colour map
};

struct SlotNeeds {
    int firstSlot;
    int lastSlot;
    Form form;
    int32_t width;
    int32_t height;
};

// Slots 1, 2, 11, 13, 15 and 21 are read but never drawn: they need nothing.
constexpr SlotNeeds slotNeeds[] = {
    {3, 3, Form::trueColour, 0, 0},         // pushed across the frame
    {4, 4, Form::colourMapped, 320, 200},   // the band overlay, read at the frame's own index
    {5, 5, Form::trueColour, 320, 200},     // the title, copied into the frame whole
    {12, 12, Form::trueColour, 256, 256},   // the grid mapper's texture of 256 x 256 texels
    {14, 14, Form::trueColour, 256, 256},   // part four's canvas, redrawn whole as 256 x 256
    {16, 16, Form::colourMapped, 0, 0},     // the orbiting pictures, drawn through their colour map
    {17, 17, Form::trueColour, 0, 0},       // cross-faded sprites
    {18, 18, Form::colourMapped, 0, 0},
    {19, 20, Form::trueColour, 0, 0},
    {22, 24, Form::trueColour, 0, 0},
    {25, 25, Form::colourMapped, 0, 0},     // a bob whose colour map also colours the swarms
    {26, 34, Form::eightBit, 0, 0},         // bobs added as intensities
    {35, 54, Form::trueColour, 0, 0},       // particles, scroll picture, carousel
    {55, 55, Form::colourMapped, 0, 2},     // the font: the marker row and the glyph rows
};

const char* formName(Form form) {
    switch (form) {
    case Form::trueColour: return "true colour";
    case Form::eightBit: return "8-bit";
    case Form::colourMapped: return "8-bit with a colour map";
    }
    return "";
}

// "320 x 200 true colour", "0 x 0" for a picture of no known depth.
std::string describe(const Image& picture) {
    std::string text = std::to_string(picture.width) + " x " + std::to_string(picture.height);
    if (picture.bytesPerPixel == 4) return text + " " + formName(Form::trueColour);
    if (picture.bytesPerPixel == 1) return text + " " + formName(picture.palette ? Form::colourMapped : Form::eightBit);
    if (picture.depth > 0) return text + " " + std::to_string(picture.depth) + "-bit";
    return text;
}

bool hasForm(const Image& picture, Form form) {
    switch (form) {
    case Form::trueColour: return picture.bytesPerPixel == 4;
    case Form::eightBit: return picture.bytesPerPixel == 1;
    case Form::colourMapped: return picture.bytesPerPixel == 1 && picture.palette != nullptr;
    }
    return false;
}

// Ends the program with one line naming the picture, its size and what the
// show needs of it, when the picture in the slot falls short.
void checkPicture(int slot, const char* path) {
    const Image& picture = *static_cast<const Image*>(assets[slot]);
    for (const SlotNeeds& needs : slotNeeds) {
        if (slot < needs.firstSlot || slot > needs.lastSlot) continue;
        const bool fontShort = slot == fontSlot && fontGlyphsIn(picture) < fontGlyphsUsed;
        if (hasForm(picture, needs.form) && picture.width >= needs.width && picture.height >= needs.height &&
            !fontShort) {
            return;
        }
        std::string line = std::string(path) + " is " + describe(picture);
        if (slot == fontSlot) line += " with " + std::to_string(fontGlyphsIn(picture)) + " glyphs";
        line += "; the show needs ";
        if (needs.width > 0) {
            line += "at least " + std::to_string(needs.width) + " x " + std::to_string(needs.height) + " ";
        }
        line += formName(needs.form);
        if (slot == fontSlot) {
            line += ", at least " + std::to_string(needs.height) + " rows high with " +
                    std::to_string(fontGlyphsUsed) + " glyphs";
        }
        restoreTextMode();
        consoleWriteLine(line);
        endProgram(1);
    }
}

void readPicture(int slot, const char* path) {
    // A picture that cannot be read ends the program inside the constructor;
    // the slot then stays empty and the memory of the record is given back.
    // One that is read but too small for its users ends it here, and is
    // freed with the rest.
    assets[slot] = new Image(path);
    checkPicture(slot, path);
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

// The asset table: every picture, table, glyph set and the scene, loaded once
// before the show and found by the parts by slot number.
#pragma once

constexpr int assetSlotCount = 58;

// Slot contents: an Image, except slot 56 (the font glyphs) and slot 57 (the
// scene). Slot 0 stays empty.
extern void* assets[assetSlotCount];

// The font picture, the glyphs cut from it, and the scene.
constexpr int fontSlot = 55;
constexpr int fontGlyphSlot = 56;
constexpr int sceneSlot = 57;

void loadAssets();
void freeAssets();

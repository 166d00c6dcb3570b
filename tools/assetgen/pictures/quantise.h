// Colour reduction for the palettised pictures: a median-cut palette over
// the covered pixels of a canvas and nearest-colour mapping with a light
// ordered dither.
#pragma once

#include <cstdint>
#include <vector>

#include "pictures/raster.h"

// Up to `count` colours (0x00RRGGBB) that represent the pixels whose
// coverage is at least `threshold`.
std::vector<uint32_t> medianCutPalette(const Canvas& canvas, int count, double threshold);

// Index of the palette entry nearest to the colour, searching only the
// entries marked usable.
int nearestEntry(const std::vector<uint32_t>& palette, const std::vector<bool>& usable, int r, int g, int b);

// Maps every pixel with coverage >= threshold to its nearest usable entry
// (dithered), all others to `transparentIndex`.
std::vector<uint8_t> mapToPalette(const Canvas& canvas, const std::vector<uint32_t>& palette,
                                  const std::vector<bool>& usable, double threshold, uint8_t transparentIndex);

// Loading and freeing of everything the show draws with, in a fixed order.
#include "runner/assets.h"

#include <cstring>

#include "display/frame.h"

void* assets[assetSlotCount];

void loadAssets() {
    frame = new uint32_t[static_cast<size_t>(screenWidth) * screenHeight * screenBytesPerPixel / 4];
    std::memset(frame, 0, static_cast<size_t>(screenWidth) * screenHeight * screenBytesPerPixel);
    buildFadeTable();
    buildBrightFadeTable();
}

void freeAssets() {
    delete[] frame;
    frame = nullptr;
}

// The window the real machine shows its display memory in: 320 x 200 shown
// 4:3 (each pixel 1.2 times as tall as wide), scaled sharply (whole-number
// nearest-neighbour first, then smoothly to the window), resizable, with a
// fullscreen toggle, presented at the monitor's refresh. Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

struct DisplayMemory;

// Where a 4:3 picture goes in an output of the given size: as large as fits,
// centred, black bars on the other sides.
SDL_Rect pictureRectangle(int outputWidth, int outputHeight);
// The whole-number magnification of the 320 x 200 picture before the smooth
// scaling to the given rectangle: the least that covers it, at most limit.
void integerScale(const SDL_Rect& target, int limit, int& factorX, int& factorY);

class DisplayWindow {
public:
    DisplayWindow();
    ~DisplayWindow();
    DisplayWindow(const DisplayWindow&) = delete;
    DisplayWindow& operator=(const DisplayWindow&) = delete;

    bool ok() const { return renderer != nullptr; }
    uint32_t id() const;

    // Shows a copy of display memory.
    void show(const DisplayMemory& display);
    // Draws the last picture again (after a resize or an expose).
    void redraw();
    void toggleFullscreen();
    // Saves the last picture shown; the file name, or empty on failure.
    std::string saveScreenshot();

private:
    void draw();

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;   // 320 x 200, nearest
    SDL_Texture* upscaled = nullptr;  // the whole-number enlargement, smooth
    int upscaledX = 0;
    int upscaledY = 0;
    int factorLimit = 8;
    bool fullscreen = false;
    std::vector<uint32_t> pixels;
};

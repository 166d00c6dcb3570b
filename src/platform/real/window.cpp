// The SDL window, its renderer and the two-step sharp scaling.
#include "platform/real/window.h"

#include <algorithm>

#include "platform/real/screenshot.h"
#include "platform/video.h"

namespace {

// The picture is shown at 4:3 whatever the proportions of the pixel grid, so pixels are stretched
// to fill that shape.
constexpr int aspectWidth = 4;
constexpr int aspectHeight = 3;

}  // namespace

// The largest 4:3 rectangle that fits the output, centred. For 1920 x 1080, 1920 * 3 = 5760
// exceeds 1080 * 4 = 4320, so the width becomes 1080 * 4 / 3 = 1440, giving x = 240 and y = 0.
SDL_Rect pictureRectangle(int outputWidth, int outputHeight) {
    SDL_Rect rect{0, 0, outputWidth, outputHeight};
    if (outputWidth * aspectHeight > outputHeight * aspectWidth) {
        rect.w = outputHeight * aspectWidth / aspectHeight;
    } else {
        rect.h = outputWidth * aspectHeight / aspectWidth;
    }
    rect.x = (outputWidth - rect.w) / 2;
    rect.y = (outputHeight - rect.h) / 2;
    return rect;
}

// Rounds up, so the enlarged texture is at least as large as the target and the later smooth step
// only shrinks it. Each factor stays within 1..limit.
void integerScale(const SDL_Rect& target, int limit, int& factorX, int& factorY) {
    factorX = std::clamp((target.w + displayWidth - 1) / displayWidth, 1, limit);
    factorY = std::clamp((target.h + displayHeight - 1) / displayHeight, 1, limit);
}

DisplayWindow::DisplayWindow() : pixels(static_cast<std::size_t>(displayWidth) * displayHeight, 0) {
    // Three times 320 x 240 where it fits, else the largest whole multiple.
    int scale = 3;
    SDL_Rect usable;
    // When the usable bounds cannot be read, the scale stays 3.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        while (scale > 1 && (320 * scale > usable.w || 240 * scale > usable.h)) --scale;
    }
    window = SDL_CreateWindow("demo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale, 240 * scale,
                              SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return;
    SDL_SetWindowMinimumSize(window, 320, 240);
    // The later attempts drop the flags one by one, so a window still gets some renderer where
    // acceleration or vsync is unavailable.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                  SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) return;
    SDL_RendererInfo info;
    // The factors may not exceed what a texture of the largest allowed size holds, and are capped
    // at 8.
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0) {
        factorLimit = std::clamp(std::min(info.max_texture_width / displayWidth,
                                          info.max_texture_height / displayHeight), 1, 8);
    }
    // A factor limit of 0 means there is no enlargement step: draw copies the picture straight to
    // the target with its nearest sampling.
    if (!SDL_RenderTargetSupported(renderer)) factorLimit = 0;
    picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, displayWidth,
                                displayHeight);
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
    // Uploads the zeroed pixels, so the first draw shows black rather than undefined texture
    // contents.
    SDL_UpdateTexture(picture, nullptr, pixels.data(), displayWidth * 4);
    draw();
}

DisplayWindow::~DisplayWindow() {
    if (upscaled != nullptr) SDL_DestroyTexture(upscaled);
    if (picture != nullptr) SDL_DestroyTexture(picture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
}

uint32_t DisplayWindow::id() const {
    return window != nullptr ? SDL_GetWindowID(window) : 0;
}

void DisplayWindow::show(const DisplayMemory& display) {
    if (!ok()) return;
    if (display.mode == DisplayMode::trueColour) {
        // Blue, green, red, spare in memory is XRGB8888 as it stands.
        SDL_UpdateTexture(picture, nullptr, display.linear, displayWidth * 4);
        // pixels keeps a copy with the spare byte cleared, so screenshots have the same 0x00RRGGBB
        // layout in both branches.
        const auto* words = reinterpret_cast<const uint32_t*>(display.linear);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = words[i] & 0x00FFFFFFu;
    } else {
        displayPictureOf(display, pixels.data());
        SDL_UpdateTexture(picture, nullptr, pixels.data(), displayWidth * 4);
    }
    draw();
}

void DisplayWindow::redraw() {
    if (ok()) draw();
}

void DisplayWindow::draw() {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    SDL_Rect target = pictureRectangle(outputWidth, outputHeight);
    int factorX = 1;
    int factorY = 1;
    if (factorLimit > 0) integerScale(target, factorLimit, factorX, factorY);
    // The target texture is rebuilt only when the factors change. Its factors are recorded even
    // when creation fails, so creation is not retried until the factors change again.
    if (factorLimit > 0 && (factorX != upscaledX || factorY != upscaledY)) {
        if (upscaled != nullptr) SDL_DestroyTexture(upscaled);
        upscaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                     displayWidth * factorX, displayHeight * factorY);
        if (upscaled != nullptr) SDL_SetTextureScaleMode(upscaled, SDL_ScaleModeLinear);
        upscaledX = factorX;
        upscaledY = factorY;
    }
    // First the whole-number enlargement with nearest sampling, then the
    // smooth scaling of that to the 4:3 rectangle: sharp pixels of even size.
    bool enlarged = factorLimit > 0 && upscaled != nullptr && SDL_SetRenderTarget(renderer, upscaled) == 0;
    if (enlarged) {
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        // The target must go back to the window before clearing and presenting, or those would act
        // on the texture.
        SDL_SetRenderTarget(renderer, nullptr);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, enlarged ? upscaled : picture, nullptr, &target);
    SDL_RenderPresent(renderer);
}

void DisplayWindow::toggleFullscreen() {
    if (window == nullptr) return;
    fullscreen = !fullscreen;
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
    redraw();
}

std::string DisplayWindow::saveScreenshot() {
    std::string name = nextScreenshotName();
    // An empty name tells the caller that writing the file failed.
    return writePicturePng(name, pixels.data()) ? name : std::string();
}

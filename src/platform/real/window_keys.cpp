// SDL key presses and text to DOS key codes.
#include "platform/real/window_keys.h"

#include <SDL_keyboard.h>

#include <string>

#include "platform/console.h"

namespace {

// Pairs an SDL key with the scan code that follows a 0 when that key is pressed.
struct ScanKey {
    SDL_Keycode key;
    int scan;
};

// PC keyboard scan codes of the keys with an extended code.
constexpr ScanKey extendedKeys[] = {
    {SDLK_UP, 72},     {SDLK_DOWN, 80},     {SDLK_LEFT, 75},   {SDLK_RIGHT, 77},
    {SDLK_HOME, 71},   {SDLK_END, 79},      {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81},
    {SDLK_INSERT, 82}, {SDLK_DELETE, 83},   {SDLK_F1, 59},     {SDLK_F2, 60},
    {SDLK_F3, 61},     {SDLK_F4, 62},       {SDLK_F5, 63},     {SDLK_F6, 64},
    {SDLK_F7, 65},     {SDLK_F8, 66},       {SDLK_F9, 67},     {SDLK_F10, 68},
};

// UTF-8 of each code page 437 character 0x80..0xFF.
const std::vector<std::string>& upperHalfUtf8() {
    // Built once, on first use, by converting each code page 437 byte from 0x80 to 0xFF on its
    // own, so entry k holds the UTF-8 of code 0x80 + k.
    static const std::vector<std::string> table = [] {
        std::vector<std::string> out;
        for (int code = 0x80; code <= 0xFF; ++code) out.push_back(cp437ToUtf8(std::string(1, static_cast<char>(code))));
        return out;
    }();
    return table;
}

}  // namespace

// Every key except F11, F12 and Alt with either Enter answers none, so only those combinations are
// taken by the machine.
MachineKey machineKeyOf(SDL_Keycode key, uint16_t modifiers) {
    if (key == SDLK_F11) return MachineKey::toggleFullscreen;
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0) {
        return MachineKey::toggleFullscreen;
    }
    if (key == SDLK_F12) return MachineKey::screenshot;
    return MachineKey::none;
}

std::vector<int> dosCodesOfKeyDown(SDL_Keycode key, uint16_t modifiers) {
    switch (key) {
        case SDLK_ESCAPE: return {27};
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return {13};
        case SDLK_BACKSPACE: return {8};
        // Shift+Tab becomes the extended pair 0, 15 rather than 9.
        case SDLK_TAB: return (modifiers & KMOD_SHIFT) != 0 ? std::vector<int>{0, 15} : std::vector<int>{9};
        default: break;
    }
    // A linear search of the extended-key table; a match gives two codes, 0 and then the scan
    // code.
    for (const ScanKey& entry : extendedKeys) {
        if (entry.key == key) return {0, entry.scan};
    }
    // Ctrl with a letter brings no text: the control code 1..26.
    if ((modifiers & KMOD_CTRL) != 0 && key >= SDLK_a && key <= SDLK_z) return {static_cast<int>(key - SDLK_a) + 1};
    // Printable keys answer empty here because their codes come through dosCodesOfText.
    return {};
}

std::vector<int> dosCodesOfText(std::string_view utf8) {
    std::vector<int> codes;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            codes.push_back(byte);
            ++i;
            continue;
        }
        // The sequence length comes from the lead byte: from 0xC0 it is 2, from 0xE0 3, from 0xF0
        // 4. A stray continuation byte counts as 1 and matches nothing, so it is skipped.
        std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        std::string_view character = utf8.substr(i, length);
        const std::vector<std::string>& upper = upperHalfUtf8();
        // A character with no code page 437 code finds no entry and adds nothing; a match at index
        // k gives 0x80 + k.
        for (std::size_t k = 0; k < upper.size(); ++k) {
            if (upper[k] == character) {
                codes.push_back(static_cast<int>(0x80 + k));
                break;
            }
        }
        // A sequence cut short at the end of the text yields a shorter view that matches nothing,
        // and this step then moves i past the end, which ends the loop.
        i += length;
    }
    return codes;
}

// KeyboardEvent.key names to DOS key codes.
#include "platform/web/web_keys.h"

#include <string>

#include "platform/console.h"

namespace {

// Pairs a KeyboardEvent.key name with the scan code that follows the 0 in the DOS codes.
struct NamedKey {
    std::string_view name;
    int scan;  // PC keyboard scan code, sent after a 0
};

// Searched in order with exact, case-sensitive name matches, so "arrowup" finds nothing.
constexpr NamedKey extendedKeys[] = {
    {"ArrowUp", 72},  {"ArrowDown", 80}, {"ArrowLeft", 75}, {"ArrowRight", 77}, {"Home", 71},
    {"End", 79},      {"PageUp", 73},    {"PageDown", 81},  {"Insert", 82},     {"Delete", 83},
    {"F1", 59},       {"F2", 60},        {"F3", 61},        {"F4", 62},         {"F5", 63},
    {"F6", 64},       {"F7", 65},        {"F8", 66},        {"F9", 67},         {"F10", 68},
};

// The code page 437 code of one UTF-8 character, or -1.
int cp437Of(std::string_view character) {
    if (character.size() == 1) {
        auto byte = static_cast<unsigned char>(character[0]);
        // A lone byte of 0x80 or more is not a whole UTF-8 character, so it has no code.
        return byte < 0x80 ? byte : -1;
    }
    // Reverse lookup: converts each code from 0x80 to 0xFF to UTF-8 and compares it, so up to 128
    // conversions per call.
    for (int code = 0x80; code <= 0xFF; ++code) {
        if (cp437ToUtf8(std::string(1, static_cast<char>(code))) == character) return code;
    }
    return -1;
}

// Whether the text is exactly one UTF-8 character.
bool isOneCharacter(std::string_view text) {
    if (text.empty()) return false;
    auto lead = static_cast<unsigned char>(text[0]);
    // The length comes from the lead byte only; a continuation byte as lead gives 0, which never
    // matches. "é" (C3 A9) gives 2 and passes; "F12" gives 1 against size 3 and fails.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    return length == text.size();
}

}  // namespace

WebMachineKey webMachineKeyOf(std::string_view key, WebModifiers modifiers) {
    if (key == "F11") return WebMachineKey::toggleFullscreen;
    if (key == "Enter" && modifiers.alt) return WebMachineKey::toggleFullscreen;
    return WebMachineKey::none;
}

std::vector<int> dosCodesOfWebKey(std::string_view key, WebModifiers modifiers) {
    // Checked first, so Meta with any key, even Escape, yields nothing.
    if (modifiers.meta) return {};
    if (key == "Escape") return {27};
    if (key == "Enter") return {13};
    if (key == "Backspace") return {8};
    if (key == "Tab") return modifiers.shift ? std::vector<int>{0, 15} : std::vector<int>{9};
    for (const NamedKey& entry : extendedKeys) {
        if (entry.name == key) return {0, entry.scan};
    }
    // Names such as "Shift", "Dead" or "F12" end here with no codes.
    if (!isOneCharacter(key)) return {};
    // Ctrl with a letter: the control code 1..26, as a DOS console reads it.
    if (modifiers.ctrl && key.size() == 1) {
        char letter = key[0];
        if (letter >= 'a' && letter <= 'z') return {letter - 'a' + 1};
        if (letter >= 'A' && letter <= 'Z') return {letter - 'A' + 1};
        return {};
    }
    int code = cp437Of(key);
    if (code < 0) return {};
    return {code};
}

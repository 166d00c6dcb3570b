// Keys pressed in the window as DOS key codes, and the keys that belong to
// the machine itself (fullscreen, screenshot) and never reach the show.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string_view>
#include <vector>

enum class MachineKey { none, toggleFullscreen, screenshot };

// Alt+Enter and F11 toggle fullscreen, F12 takes a screenshot.
MachineKey machineKeyOf(SDL_Keycode key, uint16_t modifiers);

// DOS codes of a key press that brings no text of its own: Escape 27, Enter
// 13, Backspace 8, Tab 9, Ctrl+letter 1..26, and 0 then the scan code for
// cursor, editing and function keys. Empty for keys whose codes come as text.
std::vector<int> dosCodesOfKeyDown(SDL_Keycode key, uint16_t modifiers);

// DOS codes of typed text (UTF-8): ASCII as it is, other characters as their
// code page 437 codes where there is one.
std::vector<int> dosCodesOfText(std::string_view utf8);

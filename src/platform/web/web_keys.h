// Browser keyboard events as DOS key codes, and the keys the web machine
// keeps for itself (fullscreen). Plain C++ with no browser dependency: the
// page hands over KeyboardEvent.key and the modifier flags.
#pragma once

#include <string_view>
#include <vector>

enum class WebMachineKey { none, toggleFullscreen };

struct WebModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// F11 and Alt+Enter toggle fullscreen.
WebMachineKey webMachineKeyOf(std::string_view key, WebModifiers modifiers);

// DOS codes of a key press, from KeyboardEvent.key: printable characters as
// their code (code page 437 for those above ASCII), Escape 27, Enter 13,
// Backspace 8, Tab 9 (Shift+Tab 0, 15), Ctrl+letter 1..26, and 0 then the
// scan code for cursor, editing and function keys. Empty for keys the show
// never sees (modifiers alone, keys with Meta, dead keys, unknown names).
std::vector<int> dosCodesOfWebKey(std::string_view key, WebModifiers modifiers);

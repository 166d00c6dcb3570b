// Window keys to DOS codes, and the keys the machine keeps for itself.
#include "platform/real/window_keys.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

namespace {

TEST(WindowKeys, MachineKeysAreFullscreenAndScreenshot) {
    EXPECT_EQ(machineKeyOf(SDLK_F11, KMOD_NONE), MachineKey::toggleFullscreen);
    EXPECT_EQ(machineKeyOf(SDLK_RETURN, KMOD_LALT), MachineKey::toggleFullscreen);
    EXPECT_EQ(machineKeyOf(SDLK_KP_ENTER, KMOD_RALT), MachineKey::toggleFullscreen);
    EXPECT_EQ(machineKeyOf(SDLK_F12, KMOD_NONE), MachineKey::screenshot);
    // Enter alone, Escape and F10 belong to the show.
    EXPECT_EQ(machineKeyOf(SDLK_RETURN, KMOD_NONE), MachineKey::none);
    EXPECT_EQ(machineKeyOf(SDLK_ESCAPE, KMOD_NONE), MachineKey::none);
    EXPECT_EQ(machineKeyOf(SDLK_F10, KMOD_NONE), MachineKey::none);
}

// Keys without text give DOS codes: a control key gives one byte, while an extended key gives 0
// and then its scan code (Up gives 0, 72; Shift+Tab gives 0, 15). Ctrl with a letter gives the
// letter's place in the alphabet, so c gives 3 and z gives 26.
TEST(WindowKeys, KeysWithoutTextGiveDosCodes) {
    struct Case {
        SDL_Keycode key;
        uint16_t modifiers;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, KMOD_NONE, {27}},    {SDLK_RETURN, KMOD_NONE, {13}}, {SDLK_KP_ENTER, KMOD_NONE, {13}},
        {SDLK_BACKSPACE, KMOD_NONE, {8}},  {SDLK_TAB, KMOD_NONE, {9}},     {SDLK_TAB, KMOD_LSHIFT, {0, 15}},
        {SDLK_UP, KMOD_NONE, {0, 72}},     {SDLK_DOWN, KMOD_NONE, {0, 80}}, {SDLK_LEFT, KMOD_NONE, {0, 75}},
        {SDLK_RIGHT, KMOD_NONE, {0, 77}},  {SDLK_HOME, KMOD_NONE, {0, 71}}, {SDLK_END, KMOD_NONE, {0, 79}},
        {SDLK_PAGEUP, KMOD_NONE, {0, 73}}, {SDLK_DELETE, KMOD_NONE, {0, 83}}, {SDLK_F1, KMOD_NONE, {0, 59}},
        {SDLK_F10, KMOD_NONE, {0, 68}},    {SDLK_c, KMOD_LCTRL, {3}},       {SDLK_z, KMOD_RCTRL, {26}},
        // Characters come with their text instead.
        {SDLK_a, KMOD_NONE, {}},           {SDLK_PLUS, KMOD_NONE, {}},      {SDLK_SPACE, KMOD_NONE, {}},
    };
    for (const Case& c : cases) {
        // The key name in the message shows which case of the array failed.
        EXPECT_EQ(dosCodesOfKeyDown(c.key, c.modifiers), c.codes) << SDL_GetKeyName(c.key);
    }
}

// UTF-8 text becomes code page 437 bytes: the two bytes of a umlaut become 0x84. A character that
// has no code there is dropped, not replaced, so its neighbours still come through.
TEST(WindowKeys, TextGivesCharacterCodesInCodePage437) {
    EXPECT_EQ(dosCodesOfText("+"), std::vector<int>{'+'});
    EXPECT_EQ(dosCodesOfText("-x"), (std::vector<int>{'-', 'x'}));
    EXPECT_EQ(dosCodesOfText("\xC3\xA4"), std::vector<int>{0x84});          // a umlaut
    EXPECT_EQ(dosCodesOfText("\xC3\x9F"), std::vector<int>{0xE1});          // sharp s
    EXPECT_EQ(dosCodesOfText("\xE2\x82\xAC"), std::vector<int>{});          // the euro sign has none
    // The literal is split in two because a hex escape takes every hex digit after it, and b is
    // one.
    EXPECT_EQ(dosCodesOfText("a\xE2\x82\xAC" "b"), (std::vector<int>{'a', 'b'}));
}

}  // namespace

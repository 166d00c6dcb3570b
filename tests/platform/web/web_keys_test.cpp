// The web machine's keys and clock: KeyboardEvent.key names to DOS codes,
// the machine's own keys, and the 70.086 Hz refresh count from milliseconds.
#include "platform/web/web_clock.h"
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WebKeys, KeysGiveTheDesktopsDosCodes) {
    struct Case {
        std::string key;
        WebModifiers modifiers;
        std::vector<int> codes;
    };
    const WebModifiers none;
    const WebModifiers shift{true, false, false, false};
    const WebModifiers ctrl{false, true, false, false};
    const Case cases[] = {
        {"Escape", none, {27}},      {"Enter", none, {13}},        {"Backspace", none, {8}},
        {"Tab", none, {9}},          {"Tab", shift, {0, 15}},      {" ", none, {32}},
        {"+", shift, {'+'}},         {"-", none, {'-'}},           {"x", none, {'x'}},
        {"X", shift, {'X'}},         {"1", none, {'1'}},           {"ArrowUp", none, {0, 72}},
        {"ArrowDown", none, {0, 80}}, {"ArrowLeft", none, {0, 75}}, {"ArrowRight", none, {0, 77}},
        {"Home", none, {0, 71}},     {"End", none, {0, 79}},       {"PageUp", none, {0, 73}},
        {"PageDown", none, {0, 81}}, {"Insert", none, {0, 82}},    {"Delete", none, {0, 83}},
        {"F1", none, {0, 59}},       {"F10", none, {0, 68}},       {"c", ctrl, {3}},
        {"Z", ctrl, {26}},           {"\xC3\xA4", none, {0x84}},   {"\xC3\x84", shift, {0x8E}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dosCodesOfWebKey(c.key, c.modifiers), c.codes) << c.key;
    }
}

TEST(WebKeys, KeysTheShowNeverSeesGiveNothing) {
    const WebModifiers none;
    for (const char* key : {"Shift", "Control", "Alt", "Meta", "CapsLock", "Dead", "Unidentified", "F11", "F12",
                            "AudioVolumeUp", "\xE2\x82\xAC" /* the euro sign has no code page 437 code */}) {
        EXPECT_TRUE(dosCodesOfWebKey(key, none).empty()) << key;
    }
    // Ctrl with something other than a letter, and anything with Meta
    // (the browser's and the system's own shortcuts).
    EXPECT_TRUE(dosCodesOfWebKey("1", {false, true, false, false}).empty());
    EXPECT_TRUE(dosCodesOfWebKey("r", {false, false, false, true}).empty());
}

TEST(WebKeys, FullscreenBelongsToTheMachine) {
    EXPECT_EQ(webMachineKeyOf("F11", {}), WebMachineKey::toggleFullscreen);
    EXPECT_EQ(webMachineKeyOf("Enter", {false, false, true, false}), WebMachineKey::toggleFullscreen);
    EXPECT_EQ(webMachineKeyOf("Enter", {}), WebMachineKey::none);
    EXPECT_EQ(webMachineKeyOf("Escape", {}), WebMachineKey::none);
    EXPECT_EQ(webMachineKeyOf("F10", {}), WebMachineKey::none);
}

TEST(WebClock, RefreshesRunAt70086MilliHertzFromOneOrigin) {
    EXPECT_EQ(webRefreshesAt(-5.0), 0u);
    EXPECT_EQ(webRefreshesAt(0.0), 0u);
    // One refresh lasts 14.268 ms.
    EXPECT_EQ(webRefreshesAt(14.26), 0u);
    EXPECT_EQ(webRefreshesAt(14.27), 1u);
    EXPECT_EQ(webRefreshesAt(1000.0), 70u);
    // An hour gives 252,309 refreshes (70.086 x 3600 = 252,309.6): no drift.
    EXPECT_EQ(webRefreshesAt(3600.0 * 1000.0), 252309u);
    for (uint32_t refresh : {1u, 2u, 70u, 71u, 12345u, 252309u}) {
        double start = webRefreshStartMs(refresh);
        EXPECT_EQ(webRefreshesAt(start), refresh) << refresh;
        EXPECT_EQ(webRefreshesAt(start - 0.001), refresh - 1) << refresh;
    }
}

}  // namespace

// The sound setup dialog driven by scripted keys on the virtual machine.
#include "platform/sound_setup.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/virtual/virtual_machine.h"

namespace {

const std::vector<int> up{0, 72};
const std::vector<int> down{0, 80};
const std::vector<int> left{0, 75};
const std::vector<int> right{0, 77};

std::vector<ScriptedKey> script(std::initializer_list<std::vector<int>> keys) {
    std::vector<ScriptedKey> out;
    for (const auto& key : keys) {
        for (int code : key) out.push_back({0, code});
    }
    return out;
}

struct DialogRun {
    bool confirmed;
    SoundSettings settings;
    std::string output;
};

DialogRun runDialog(std::vector<ScriptedKey> keys, bool soundCard = true, SoundSettings start = {}) {
    VirtualMachineOptions options;
    options.soundCard = soundCard;
    options.keys = std::move(keys);
    VirtualMachine machine(options);
    SoundSettings settings = start;
    bool confirmed = runSoundSetupDialog(machine, settings);
    return {confirmed, settings, machine.output()};
}

TEST(SoundSetup, PageShowsHeadingSettingsAndSelection) {
    SoundSettings settings;
    settings.device = -1;
    settings.mixingRate = 22050;
    settings.stereo = false;
    settings.interpolation = false;
    std::vector<std::string> page = soundSetupPage({"Card"}, settings, 1);
    ASSERT_GE(page.size(), 7u);
    EXPECT_EQ(page[0], "MIDAS Sound System v0.7.b1 configuration");
    EXPECT_EQ(page[3], "  Output device   < No sound >");
    EXPECT_EQ(page[4], "> Mixing rate     < 22050 Hz >");
    EXPECT_EQ(page[5], "  Output mode     < Mono >");
    EXPECT_EQ(page[6], "  Interpolation   < Off >");
}

TEST(SoundSetup, EnterConfirmsTheSettingsAsTheyStand) {
    DialogRun run = runDialog(script({{13}}));
    EXPECT_TRUE(run.confirmed);
    EXPECT_EQ(run.settings.device, 0);
    EXPECT_EQ(run.settings.mixingRate, 44100);
    EXPECT_TRUE(run.settings.stereo);
    EXPECT_TRUE(run.settings.interpolation);
    EXPECT_NE(run.output.find("MIDAS Sound System v0.7.b1 configuration"), std::string::npos);
    EXPECT_NE(run.output.find("Virtual sound card"), std::string::npos);
}

TEST(SoundSetup, ArrowsChangeEachSetting) {
    // Device: right from the card goes to "No sound"; rate: three steps left
    // from 44100 wrap past 22050 to 48000; mode and interpolation toggle.
    DialogRun run = runDialog(script({right, down, left, left, left, down, right, down, left, {13}}));
    EXPECT_TRUE(run.confirmed);
    EXPECT_EQ(run.settings.device, -1);
    EXPECT_EQ(run.settings.mixingRate, 48000);
    EXPECT_FALSE(run.settings.stereo);
    EXPECT_FALSE(run.settings.interpolation);
}

TEST(SoundSetup, UpWrapsToTheLastLineAndDeviceChoicesWrap) {
    // Up from the first line selects the last: one Right turns interpolation
    // off and leaves every other setting as it was.
    DialogRun run = runDialog(script({up, right, {13}}));
    EXPECT_TRUE(run.confirmed);
    EXPECT_FALSE(run.settings.interpolation);
    EXPECT_EQ(run.settings.device, 0);
    EXPECT_EQ(run.settings.mixingRate, 44100);
    EXPECT_TRUE(run.settings.stereo);
    // Up twice: the output mode line.
    run = runDialog(script({up, up, right, {13}}));
    EXPECT_FALSE(run.settings.stereo);
    EXPECT_TRUE(run.settings.interpolation);
    EXPECT_EQ(run.settings.device, 0);
    run = runDialog(script({right, right, {13}}));  // card, "No sound", card
    EXPECT_EQ(run.settings.device, 0);
}

TEST(SoundSetup, WithoutACardOnlyNoSoundIsOffered) {
    DialogRun run = runDialog(script({right, {13}}), false);
    EXPECT_TRUE(run.confirmed);
    EXPECT_EQ(run.settings.device, -1);
    EXPECT_NE(run.output.find("No sound"), std::string::npos);
}

TEST(SoundSetup, EscapeOrEndOfInputLeavesSettingsUntouched) {
    SoundSettings start;
    start.mixingRate = 22050;
    const std::vector<std::vector<ScriptedKey>> scripts = {script({right, {27}}), script({down, right}), {}};
    for (const auto& keys : scripts) {
        DialogRun run = runDialog(keys, true, start);
        EXPECT_FALSE(run.confirmed);
        EXPECT_EQ(run.settings.device, 0);
        EXPECT_EQ(run.settings.mixingRate, 22050);
    }
}

// A machine that keeps what the dialog says it shows.
class WatchedMachine : public VirtualMachine {
public:
    using VirtualMachine::VirtualMachine;
    void soundSetupShows(const SoundSettings& settings) override { shown.push_back(settings); }
    std::vector<SoundSettings> shown;
};

TEST(SoundSetup, TheMachineIsToldWhatIsShownBeforeEveryKey) {
    // Down to the rate, one step right (48000), up, right ("No sound"),
    // right again (the card), Enter: the machine hears of every state the
    // page shows while it waits, the last being the one confirmed.
    VirtualMachineOptions options;
    options.keys = script({down, right, up, right, right, {13}});
    WatchedMachine machine(options);
    SoundSettings settings;
    ASSERT_TRUE(runSoundSetupDialog(machine, settings));
    const std::pair<int, int> expected[] = {{0, 44100}, {0, 44100}, {0, 48000}, {0, 48000}, {-1, 48000}, {0, 48000}};
    ASSERT_EQ(machine.shown.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(machine.shown[i].device, expected[i].first) << "before key " << i;
        EXPECT_EQ(machine.shown[i].mixingRate, expected[i].second) << "before key " << i;
    }
    EXPECT_EQ(settings.device, machine.shown.back().device);
    EXPECT_EQ(settings.mixingRate, machine.shown.back().mixingRate);
}

}  // namespace

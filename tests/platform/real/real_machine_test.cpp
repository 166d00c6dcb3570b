// The demo executable on the real machine, run as a person would: on a
// pseudo-terminal, with a window on an Xvfb display of the test's own, keys
// typed into the window, screenshots taken, the terminal checked afterwards.
#include "platform/real/real_machine.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <png.h>

#include <set>

#include "platform/bios.h"
#include "platform/program.h"
#include "platform/video.h"

#include "platform/real/desktop_session.h"

namespace {

using desktop::TerminalProgram;
using desktop::VirtualDisplay;

const std::string demoPath = std::string(BUILD_DIR) + "/demo";
const std::string leftKey = "\x1b[D";

std::set<std::string> screenshotsIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.rfind("shot", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".png") names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

// Chooses "No sound" in the setup dialog and confirms: Left from the first
// output (when there is one) wraps to "No sound".
void chooseNoSound(TerminalProgram& demo) {
    ASSERT_TRUE(demo.waitFor("MIDAS Sound System v0.7.b1 configuration", 20)) << demo.printed();
    demo.type(leftKey);
    ASSERT_TRUE(demo.waitFor("< No sound >", 5)) << demo.printed();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    demo.type("\r");
    ASSERT_TRUE(demo.waitFor("Loading music", 10)) << demo.printed();
}

// Polls the condition until it holds or the seconds have passed.
bool waitUntil(const std::function<bool()>& condition, double seconds) {
    auto deadline = desktop::Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (condition()) return true;
        if (desktop::Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::optional<std::string> waitForWindow(const VirtualDisplay& x, double seconds) {
    auto deadline = desktop::Clock::now() + std::chrono::duration<double>(seconds);
    while (desktop::Clock::now() < deadline) {
        if (auto window = x.demoWindow()) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

// Waits until the demo's window shows a picture that is not black; its
// pixels. The window is looked up afresh each time: SDL may replace the
// first X window it made with another when its renderer needs a different
// visual, and the window that shows the picture is the one to talk to.
std::vector<uint8_t> waitForPicture(const VirtualDisplay& x, std::string& window, double seconds) {
    auto deadline = desktop::Clock::now() + std::chrono::duration<double>(seconds);
    int width = 0;
    int height = 0;
    double lit = 0.0;
    while (desktop::Clock::now() < deadline) {
        if (auto current = x.demoWindow()) window = *current;
        std::vector<uint8_t> rgb = x.screenshot(window, width, height);
        lit = desktop::litFraction(rgb);
        if (lit > 0.05) return rgb;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ADD_FAILURE() << "window " << window << " (" << width << " x " << height << ") stayed black, "
                  << 100.0 * lit << "% lit; windows:\n"
                  << x.run("xwininfo -root -tree").first;
    return {};
}

// "+" through the parts, each shown for half a second; the sixth ends the
// last part and with it the show. Escape only when it is still running then.
void stepThroughAndLeave(TerminalProgram& demo, const std::function<void(const std::string&)>& press) {
    for (int part = 0; part < 6 && !demo.hasExited(); ++part) {
        press("plus");
        if (part < 5) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    if (!demo.waitForExit(10).has_value()) press("Escape");
}

TEST(RealMachineDesktop, ShowRunsInItsWindowFromTheSetupDialogToTheFarewell) {
    VirtualDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb could not start";
    const bool windowManager = x.startWindowManager();
    TerminalProgram demo(demoPath, {"-s"}, SHOW_DIR,
                         {{"DISPLAY", x.display()}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
    ASSERT_TRUE(demo.started());
    ASSERT_TRUE(demo.waitFor("MIDAS Sound System v0.7.b1 configuration", 20)) << demo.printed();
    // While it runs the terminal is raw: no echo, no line editing.
    termios during = demo.settingsNow();
    EXPECT_EQ(during.c_lflag & (ECHO | ICANON), 0u);
    chooseNoSound(demo);

    std::optional<std::string> window = waitForWindow(x, 60);
    ASSERT_TRUE(window.has_value()) << demo.printed();
    std::vector<uint8_t> title = waitForPicture(x, *window, 20);
    EXPECT_FALSE(title.empty()) << "the window stayed black";

    // F12 writes display memory as a PNG into the working directory and does
    // not reach the show.
    std::set<std::string> before = screenshotsIn(SHOW_DIR);
    ASSERT_TRUE(x.typeKeys(*window, "F12"));
    std::string shot;
    waitUntil(
        [&] {
            for (const std::string& name : screenshotsIn(SHOW_DIR)) {
                if (before.count(name) == 0) shot = name;
            }
            return !shot.empty();
        },
        5);
    ASSERT_FALSE(shot.empty()) << "no screenshot written";
    // The file appears before its header is written: read until it is there.
    png_image image{};
    std::string shotPath = std::string(SHOW_DIR) + "/" + shot;
    EXPECT_TRUE(waitUntil(
        [&] {
            png_image_free(&image);
            image = png_image{};
            image.version = PNG_IMAGE_VERSION;
            return png_image_begin_read_from_file(&image, shotPath.c_str()) != 0;
        },
        5));
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    png_image_free(&image);
    std::remove(shotPath.c_str());

    // F11 makes the window fill the screen and brings it back (with a window
    // manager to do it); either way the key never reaches the show.
    auto windowed = x.windowSize(*window);
    const std::pair<int, int> screenSize(1024, 768);
    ASSERT_TRUE(x.typeKeys(*window, "F11"));
    auto sizeBecomes = [&](const std::pair<int, int>& wanted) {
        return waitUntil([&] { return x.windowSize(*window) == wanted; }, windowManager ? 5 : 0.7);
    };
    EXPECT_EQ(sizeBecomes(screenSize), windowManager);
    ASSERT_TRUE(x.typeKeys(*window, "F11"));
    EXPECT_TRUE(sizeBecomes(windowed));
    if (windowManager) {
        // Filling the screen, the picture keeps its 4:3 shape: 1024 x 768 is
        // 4:3 already, so it fills the screen without bars.
        int width = 0;
        int height = 0;
        EXPECT_GT(desktop::litFraction(x.screenshot("root", width, height)), 0.05);
    } else {
        std::printf("no window manager: fullscreen not checked\n");
    }
    EXPECT_FALSE(demo.hasExited()) << "a machine key reached the show: " << demo.printed();

    stepThroughAndLeave(demo, [&](const std::string& key) { x.typeKeys(*window, key); });
    std::optional<int> status = demo.waitForExit(30);
    ASSERT_TRUE(status.has_value()) << demo.printed();
    EXPECT_EQ(*status, 0) << demo.printed();
    EXPECT_NE(demo.printed().find("quboz"), std::string::npos) << demo.printed();
    EXPECT_TRUE(desktop::sameSettings(demo.settingsNow(), demo.settingsBefore()));
}

TEST(RealMachineDesktop, GreyModeShowsGreysInItsWindowAndClosingItIsEscape) {
    VirtualDisplay x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb could not start";
    const bool windowManager = x.startWindowManager();
    TerminalProgram demo(demoPath, {"-skateboardingisnotacrime"}, SHOW_DIR,
                         {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"WAYLAND_DISPLAY", std::nullopt}});
    ASSERT_TRUE(demo.started());
    chooseNoSound(demo);
    std::optional<std::string> window = waitForWindow(x, 60);
    ASSERT_TRUE(window.has_value()) << demo.printed();
    std::vector<uint8_t> picture = waitForPicture(x, *window, 20);
    ASSERT_FALSE(picture.empty()) << "the window stayed black";
    std::size_t grey = 0;
    for (std::size_t i = 0; i + 2 < picture.size(); i += 3) {
        if (picture[i] == picture[i + 1] && picture[i + 1] == picture[i + 2]) ++grey;
    }
    EXPECT_GT(static_cast<double>(grey) / static_cast<double>(picture.size() / 3), 0.99);
    if (windowManager) {
        // Closing the window (the window manager's Alt+F4) acts as Escape.
        ASSERT_TRUE(x.typeKeys(*window, "alt+F4"));
    } else {
        stepThroughAndLeave(demo, [&](const std::string& key) { x.typeKeys(*window, key); });
    }
    std::optional<int> status = demo.waitForExit(30);
    ASSERT_TRUE(status.has_value()) << demo.printed();
    EXPECT_EQ(*status, 0) << demo.printed();
    EXPECT_NE(demo.printed().find("quboz"), std::string::npos);
    EXPECT_TRUE(desktop::sameSettings(demo.settingsNow(), demo.settingsBefore()));
}

TEST(RealMachineTerminal, WithoutADisplayTheVbeNoticeIsAnsweredWithX) {
    TerminalProgram demo(demoPath, {}, SHOW_DIR,
                         {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt},
                          {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(demo.started());
    ASSERT_TRUE(demo.waitFor("press x if you still want to see this.", 20)) << demo.printed();
    demo.type("x");
    chooseNoSound(demo);
    // The grey mode with no screen: keys come from the terminal, and the
    // show waits at each refresh without using the processor.
    // The time is measured, not taken from the sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const desktop::Clock::time_point from = desktop::Clock::now();
    double cpuBefore = demo.cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    double cpuAfter = demo.cpuSeconds();
    const double seconds = std::chrono::duration<double>(desktop::Clock::now() - from).count();
    if (!demo.hasExited() && cpuBefore >= 0 && cpuAfter >= 0) {
        std::printf("processor use while the title shows without a screen: %.1f%%\n",
                    100.0 * (cpuAfter - cpuBefore) / seconds);
        EXPECT_LT(cpuAfter - cpuBefore, 0.2 * seconds);  // a busy wait would take all of it
    }
    stepThroughAndLeave(demo, [&](const std::string& key) { demo.type(key == "plus" ? "+" : "\x1b"); });
    std::optional<int> status = demo.waitForExit(30);
    ASSERT_TRUE(status.has_value()) << demo.printed();
    EXPECT_EQ(*status, 0) << demo.printed();
    EXPECT_NE(demo.printed().find("quboz"), std::string::npos);
    EXPECT_TRUE(desktop::sameSettings(demo.settingsNow(), demo.settingsBefore()));
}

TEST(RealMachineTerminal, TerminalComesBackOnSignals) {
    struct Case {
        const char* name;
        int signalNumber;  // 0: Ctrl+C typed on the terminal
        int status;
    };
    const Case cases[] = {{"Ctrl+C", 0, 128 + SIGINT}, {"SIGTERM", SIGTERM, 128 + SIGTERM},
                          {"SIGSEGV", SIGSEGV, 128 + SIGSEGV}, {"SIGHUP", SIGHUP, 128 + SIGHUP}};
    for (const Case& c : cases) {
        TerminalProgram demo(demoPath, {}, SHOW_DIR,
                             {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_TRUE(demo.waitFor("press x if you still want to see this.", 20)) << c.name;
        EXPECT_EQ(demo.settingsNow().c_lflag & ECHO, 0u) << c.name;
        if (c.signalNumber == 0) {
            demo.type("\x03");
        } else {
            kill(demo.processId(), c.signalNumber);
        }
        std::optional<int> status = demo.waitForExit(10);
        ASSERT_TRUE(status.has_value()) << c.name;
        EXPECT_EQ(*status, c.status) << c.name;
        EXPECT_TRUE(desktop::sameSettings(demo.settingsNow(), demo.settingsBefore())) << c.name;
    }
}

}  // namespace

namespace {

// ---- the machine's clock, in process -----------------------------------------

void endFromTimer() {
    endProgram(255);
}

TEST(RealMachineClock, FrameBoundaryWaitsForTheNextRefresh) {
    RealMachine machine(false);
    installMachine(&machine);
    EXPECT_LT(machine.biosTickOrigin(), biosTicksPerDay);
    EXPECT_EQ(machine.refreshRateMilliHertz(), 70086);
    machine.frameBoundary();
    uint32_t start = machine.refreshes();
    for (int i = 1; i <= 10; ++i) {
        machine.frameBoundary();
        EXPECT_GE(machine.refreshes(), start + static_cast<uint32_t>(i));
    }
    // Absolute deadlines: refresh n begins n / 70.086 s after the clock
    // started. The time is measured, not assumed from the sleep (a sleep on
    // a busy machine lasts longer than asked): refresh `first` began between
    // `asked` and `begun`, so at any later moment the count is bounded by
    // the time passed since either.
    using SteadyClock = std::chrono::steady_clock;
    auto refreshesIn = [](SteadyClock::duration passed) {
        return static_cast<uint32_t>(std::chrono::duration<double>(passed).count() * 70.086);
    };
    const SteadyClock::time_point asked = SteadyClock::now();
    machine.frameBoundary();
    const uint32_t first = machine.refreshes();
    const SteadyClock::time_point begun = SteadyClock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const SteadyClock::time_point readFrom = SteadyClock::now();
    const uint32_t count = machine.refreshes() - first;
    const SteadyClock::time_point readTo = SteadyClock::now();
    // Never ahead of the time ...
    EXPECT_LE(count, refreshesIn(readTo - asked));
    // ... and never behind by more than a wake-up delayed by a loaded machine
    // (100 ms, 7 refreshes): a late wake-up is made up at once, not carried.
    EXPECT_GE(count + 7, refreshesIn(readFrom - begun));
}

TEST(RealMachineClock, EndFromTheRefreshCallbackReachesTheShowAtItsNextBoundary) {
    RealMachine machine(false);
    installMachine(&machine);
    machine.startRefreshTimer(endFromTimer);
    try {
        for (int i = 0; i < 10; ++i) machine.frameBoundary();
        FAIL() << "the end did not reach the show's thread";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 255);
    }
    // Once only, and the timer goes on counting without the callback.
    uint32_t now = machine.refreshes();
    machine.frameBoundary();
    EXPECT_GT(machine.refreshes(), now);
}

TEST(RealMachineClock, AudioOutputThatCannotOpenReportsItsError) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/heard.raw", 1);
    {
        RealMachine machine(false);
        installMachine(&machine);
        SoundSettings settings;
        settings.device = 0;
        std::string error;
        EXPECT_FALSE(machine.openAudio(settings, error));
        EXPECT_FALSE(error.empty());
        settings.device = 5;
        EXPECT_FALSE(machine.openAudio(settings, error));
        EXPECT_EQ(error, "no such output device");
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace

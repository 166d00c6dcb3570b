// The show without a graphical display, in a terminal as a person would run
// it: the grey mode drawn as text art in a tmux pane of fixed size, keys
// from the terminal, a resize during the show, and the screen and the
// terminal's settings as they were once it ends, however it ends.
#include "platform/real/terminal_display.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <mutex>
#include <thread>
#include <sstream>

#include "platform/real/desktop_session.h"
#include "platform/real/screen_model.h"
#include "platform/real/tmux_session.h"

namespace {

using desktop::TerminalProgram;

const std::string demoPath = std::string(BUILD_DIR) + "/demo";

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A folder of the test's own for the files the pane's shell writes.
std::string scratchFolder() {
    std::string folder = std::string(BUILD_DIR) + "/terminal-display-test-" + std::to_string(getpid());
    mkdir(folder.c_str(), 0755);
    return folder;
}

screen::Model screenOf(const tmux::Session& pane, int columns, int rows) {
    screen::Model model(columns, rows);
    model.feed(pane.capture(true));
    return model;
}

// The lines of the plain screen, without trailing blanks.
std::vector<std::string> linesOf(const std::string& capture) {
    std::vector<std::string> lines;
    std::istringstream in(capture);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(TerminalDisplay, GreyModePlaysAsTextArtInTheTerminalAndLeavesItAsItWas) {
    if (!tmux::available()) GTEST_SKIP() << "tmux is not installed";
    const std::string folder = scratchFolder();
    // The pane's shell notes the terminal's settings before and after, and
    // the exit status; then it stays for the screen to be read.
    const std::string command =
        "cd " + tmux::quoted(SHOW_DIR) + " && stty -g > " + folder + "/before && " +
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy TERM=xterm-256color "
        "COLORTERM=truecolor ASAN_OPTIONS=detect_leaks=0 " +
        tmux::quoted(demoPath) + "; echo status=$? > " + folder + "/status; stty -g > " + folder +
        "/after; cat " + folder + "/status; exec sleep 300";
    tmux::Session pane(100, 30, command);
    ASSERT_TRUE(pane.ok());

    // No display: the VBE notice, answered with "x"; then "No sound".
    ASSERT_TRUE(pane.waitFor("press x if you still want to see this.", 30)) << pane.capture();
    pane.text("x");
    ASSERT_TRUE(pane.waitFor("MIDAS Sound System v0.7.b1 configuration", 10)) << pane.capture();
    pane.keys("Left");
    ASSERT_TRUE(pane.waitFor("< No sound >", 5)) << pane.capture();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pane.keys("Enter");

    // The title comes up as text art on the alternate screen, cursor hidden,
    // 4:3 in the middle of the 100 x 30 pane: columns 10 to 89.
    ASSERT_TRUE(tmux::Session::waitUntil([&] { return pane.query("#{alternate_on}") == "1"; }, 30)) << pane.capture();
    EXPECT_EQ(pane.query("#{cursor_flag}"), "0");
    ASSERT_TRUE(tmux::Session::waitUntil([&] { return screenOf(pane, 100, 30).meanBrightness(10, 0, 80, 30) > 20; }, 15))
        << pane.capture(true);
    screen::Model title = screenOf(pane, 100, 30);
    EXPECT_EQ(title.meanBrightness(0, 0, 10, 30), 0.0);
    EXPECT_EQ(title.meanBrightness(90, 0, 10, 30), 0.0);
    EXPECT_TRUE(title.at(50, 15).glyph == U'\u2580' || title.at(50, 15).glyph == U' ');

    // The picture changes from frame to frame.
    std::string before = pane.capture(true);
    int changes = 0;
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::string now = pane.capture(true);
        if (now != before) ++changes;
        before = now;
    }
    EXPECT_GE(changes, 3);

    // "+" goes through the parts; halfway the terminal gets smaller and the
    // picture follows: 60 x 20 puts it in columns 3 to 55. The sixth "+" ends
    // the last part and with it the show, which a "+" that did not move on
    // to the next part could not do.
    for (int part = 1; part <= 5; ++part) {
        pane.text("+");
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        if (part == 3) {
            pane.resize(60, 20);
            auto fitted = [](const screen::Model& smaller) {
                return smaller.meanBrightness(0, 0, 3, 20) == 0.0 && smaller.meanBrightness(56, 0, 4, 20) == 0.0 &&
                       smaller.meanBrightness(3, 0, 53, 20) > 2.0;
            };
            EXPECT_TRUE(tmux::Session::waitUntil([&] { return fitted(screenOf(pane, 60, 20)); }, 5))
                << pane.capture(true);
        }
        EXPECT_EQ(pane.query("#{alternate_on}"), "1") << "the show ended early at part " << part << "\n" << pane.capture();
    }

    // The sixth "+" ends the show (no Escape is sent): the normal screen as it
    // was, "quboz" on a line of its own after the last text before the
    // picture, status 0, and the terminal's settings as before.
    pane.text("+");
    pane.keys("Escape");
    ASSERT_TRUE(pane.waitFor("status=", 20)) << pane.capture();
    EXPECT_EQ(pane.query("#{alternate_on}"), "0");
    EXPECT_EQ(pane.query("#{cursor_flag}"), "1");
    std::vector<std::string> lines = linesOf(pane.capture());
    auto farewell = std::find(lines.begin(), lines.end(), "quboz");
    ASSERT_NE(farewell, lines.end()) << pane.capture();
    ASSERT_NE(farewell, lines.begin());
    EXPECT_EQ(*(farewell - 1), "Loading music");
    ASSERT_NE(farewell + 1, lines.end());
    EXPECT_EQ(*(farewell + 1), "status=0");
    EXPECT_FALSE(fileText(folder + "/before").empty());
    EXPECT_EQ(fileText(folder + "/after"), fileText(folder + "/before"));
    desktop::shell("rm -rf " + tmux::quoted(folder));
}

TEST(TerminalDisplay, SignalsDuringThePictureGiveTheScreenAndSettingsBack) {
    struct Case {
        const char* name;
        int signalNumber;  // 0: Ctrl+C typed on the terminal
        int status;
    };
    const Case cases[] = {{"Ctrl+C", 0, 128 + SIGINT}, {"SIGTERM", SIGTERM, 128 + SIGTERM}};
    const std::string enter = "\x1b[?1049h";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalProgram demo(demoPath, {"-skateboardingisnotacrime"}, SHOW_DIR,
                             {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                              {"SDL_VIDEODRIVER", std::nullopt}, {"SDL_AUDIODRIVER", "dummy"},
                              {"TERM", "xterm-256color"}, {"COLORTERM", std::nullopt}});
        ASSERT_TRUE(demo.waitFor("MIDAS Sound System v0.7.b1 configuration", 30)) << demo.printed();
        demo.type("\x1b[D");
        ASSERT_TRUE(demo.waitFor("< No sound >", 5));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        demo.type("\r");
        // The picture screen opens and 256-colour half blocks come.
        ASSERT_TRUE(demo.waitFor(enter, 30)) << demo.printed();
        ASSERT_TRUE(demo.waitFor("\xe2\x96\x80", 10));
        EXPECT_NE(demo.printed().find("\x1b[38;5;"), std::string::npos);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (c.signalNumber == 0) {
            demo.type("\x03");
        } else {
            kill(demo.processId(), c.signalNumber);
        }
        std::optional<int> status = demo.waitForExit(10);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, c.status);
        // The last output may still be on its way from the pseudo-terminal.
        const std::string leave = "\x1b[?25h\x1b[?1049l";
        tmux::Session::waitUntil([&] { return demo.printed().rfind(leave) > demo.printed().rfind(enter); }, 2);
        std::string printed = demo.printed();
        std::string afterPicture = printed.substr(printed.rfind(enter));
        EXPECT_NE(afterPicture.find(leave), std::string::npos);
        EXPECT_TRUE(desktop::sameSettings(demo.settingsNow(), demo.settingsBefore()));
    }
}

// A terminal at the end of a slow link that buffers without bound, as a
// remote login does: everything the program writes is taken at once into a
// backlog, and the terminal shows (consumes) only so many bytes a second,
// answering a cursor position question once it has shown what came before.
class SlowTerminal {
public:
    SlowTerminal(TerminalProgram& program, std::size_t bytesPerSecond) : program(program), rate(bytesPerSecond) {
        taker = std::thread([this] {
            char buffer[65536];
            while (!stopping.load()) {
                pollfd wanted{this->program.terminalSide(), POLLIN, 0};
                if (poll(&wanted, 1, 20) <= 0) continue;
                ssize_t got = read(this->program.terminalSide(), buffer, sizeof buffer);
                if (got <= 0) break;
                std::lock_guard<std::mutex> guard(mutex);
                backlog.append(buffer, static_cast<std::size_t>(got));
                largestBacklog = std::max(largestBacklog, backlog.size());
            }
        });
        shower = std::thread([this] {
            const std::string question = "\x1b[6n";
            while (!stopping.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                std::lock_guard<std::mutex> guard(mutex);
                std::size_t take = std::min(backlog.size(), rate / 100);
                std::string taken = backlog.substr(0, take);
                backlog.erase(0, take);
                shown += taken;
                std::string chunk = tail + taken;
                for (std::size_t at = chunk.find(question); at != std::string::npos; at = chunk.find(question, at + 1)) {
                    ++answers;
                    this->program.type("\x1b[1;1R");
                }
                tail = chunk.size() >= question.size() - 1 ? chunk.substr(chunk.size() - (question.size() - 1)) : chunk;
            }
        });
    }
    ~SlowTerminal() {
        stopping.store(true);
        taker.join();
        shower.join();
    }
    // Waits until the terminal has shown the text.
    bool waitFor(const std::string& text, double seconds) {
        return tmux::Session::waitUntil(
            [&] {
                std::lock_guard<std::mutex> guard(mutex);
                return shown.find(text) != std::string::npos;
            },
            seconds);
    }
    std::size_t answered() {
        std::lock_guard<std::mutex> guard(mutex);
        return answers;
    }
    // The largest backlog since the last call.
    std::size_t takeLargestBacklog() {
        std::lock_guard<std::mutex> guard(mutex);
        std::size_t largest = largestBacklog;
        largestBacklog = backlog.size();
        return largest;
    }

private:
    TerminalProgram& program;
    std::size_t rate;
    std::mutex mutex;
    std::string backlog;
    std::string shown;
    std::string tail;
    std::size_t largestBacklog = 0;
    std::size_t answers = 0;
    std::atomic<bool> stopping{false};
    std::thread taker;
    std::thread shower;
};

TEST(TerminalDisplay, ASlowTerminalIsNeverSentABacklog) {
    // 100 KB a second: a full picture of 80 x 25 cells in true colour is
    // some 40 KB, and the show draws up to 30 a second. Sent without waiting
    // for the terminal, the backlog would grow by a megabyte a second.
    TerminalProgram demo(demoPath, {"-skateboardingisnotacrime"}, SHOW_DIR,
                         {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt},
                          {"SDL_AUDIODRIVER", "dummy"}, {"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}},
                         false);
    ASSERT_TRUE(demo.started());
    SlowTerminal terminal(demo, 100000);
    ASSERT_TRUE(terminal.waitFor("MIDAS Sound System v0.7.b1 configuration", 30));
    demo.type("\x1b[D");
    ASSERT_TRUE(terminal.waitFor("< No sound >", 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    demo.type("\r");
    ASSERT_TRUE(terminal.waitFor("\x1b[?1049h", 30));
    terminal.takeLargestBacklog();
    std::size_t answersBefore = terminal.answered();
    const auto from = desktop::Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(4));
    std::size_t largest = terminal.takeLargestBacklog();
    std::size_t pictures = terminal.answered() - answersBefore;
    const double seconds = std::chrono::duration<double>(desktop::Clock::now() - from).count();
    std::printf("slow terminal: %zu pictures shown in %.1f s, backlog at most %zu bytes\n", pictures, seconds, largest);
    EXPECT_LT(largest, 200000u);
    EXPECT_GE(static_cast<double>(pictures), seconds - 1.0);  // the picture still moves, one a second or more
    demo.type("\x1b");
    std::optional<int> status = demo.waitForExit(20);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(terminal.waitFor("quboz", 10));
}

}  // namespace

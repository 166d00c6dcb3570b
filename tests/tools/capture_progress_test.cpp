// The capture's progress line: its format, and that it shows on a terminal
// (a pseudo-terminal here) and nowhere else.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

#include "progress.h"
#include "support/show_folder.h"

namespace {

const std::string capturePath = std::string(BUILD_DIR) + "/demo-capture";

// Part is zero-based, so 2 prints as 3/9. A done of 0.36 gives 0.36 x 20 = 7.2, drawn as 7 of the
// 20 bar cells and 36%. A speed of 62.14 prints with one decimal, and 7.4 seconds prints as 0:07.
TEST(CaptureProgress, LineAndSummaryFormat) {
    ProgressState state;
    state.refresh = 1234;
    state.part = 2;
    state.partCount = 9;
    state.done = 0.36;
    state.speed = 62.14;
    state.secondsLeft = 7.4;
    EXPECT_EQ(formatProgress(state), "refresh   1234  part 3/9   [#######.............]  36%   62.1x  0:07 left");
    // Negative values mean unknown: part -1 prints "-", done -1 gives an empty bar and "?%", and
    // secondsLeft -1 prints "-:--".
    state.part = -1;
    state.done = -1;
    state.secondsLeft = -1;
    state.speed = 0.4;
    EXPECT_EQ(formatProgress(state), "refresh   1234  part -     [....................]   ?%    0.4x  -:-- left");
    // A done above 1 is held to a full bar and 100%, and 125 seconds prints as 2:05.
    state.done = 1.5;
    state.secondsLeft = 125;
    EXPECT_EQ(formatProgress(state), "refresh   1234  part -     [####################] 100%    0.4x  2:05 left");
    // 14004 refreshes at 70.086 a second is 199.8 s of show, shown as 3:19.8, and 199.8 / 3.24
    // gives 61.7x.
    EXPECT_EQ(formatSummary(14004, 3.24), "demo-capture: 14004 refreshes (3:19.8 of show) in 0:03.2, 61.7x real time");
}

// "refresh  NNNN  part P/N [bar of 20] PPP%  SS.Sx  M:SS left", cleared to
// the end of the line.
bool isProgressLine(const std::string& piece) {
    unsigned refresh = 0;
    char part[16] = {};
    char bar[32] = {};
    char percent[16] = {};
    double speed = 0;
    char left[16] = {};
    int end = 0;
    // Spaces in the format match any run of whitespace, so column padding does not matter. The
    // %31[#.] conversion takes only bar characters, and %n, which sscanf does not count among the
    // six, records where the match ended so the remainder can be checked.
    if (std::sscanf(piece.c_str(), "refresh %u part %15s [%31[#.]] %15s %lfx %15s left%n", &refresh, part, bar,
                    percent, &speed, left, &end) != 6) {
        return false;
    }
    // True only for a non-empty run of decimal digits.
    auto digits = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    std::string partText = part;
    size_t slash = partText.find('/');
    // The part field is "-", or digits on both sides of a slash; "one" fails.
    bool partOk = partText == "-" ||
                  (slash != std::string::npos && digits(partText.substr(0, slash)) && digits(partText.substr(slash + 1)));
    std::string percentText = percent;
    bool percentOk = percentText == "?%" || (percentText.back() == '%' && digits(percentText.substr(0, percentText.size() - 1)));
    std::string leftText = left;
    // The time left is "-:--", or at least one minute digit followed by a colon and exactly two
    // second digits; "65s" fails.
    bool leftOk = leftText == "-:--" || (leftText.size() >= 4 && leftText[leftText.size() - 3] == ':' &&
                                         digits(leftText.substr(0, leftText.size() - 3)) &&
                                         digits(leftText.substr(leftText.size() - 2)));
    // The bar must be exactly 20 cells, and only the clear-to-end-of-line sequence may follow
    // "left".
    return partOk && std::string(bar).size() == 20 && percentOk && speed >= 0 && leftOk &&
           piece.substr(static_cast<size_t>(end)) == "\x1b[K";
}

TEST(CaptureProgress, TheLineCheckerKnowsTheFormat) {
    ProgressState state;
    state.refresh = 77;
    state.part = 0;
    state.partCount = 6;
    state.done = 0.5;
    state.speed = 61.5;
    state.secondsLeft = 65;
    EXPECT_TRUE(isProgressLine(formatProgress(state) + "\x1b[K"));
    // Each rejected case breaks a single rule: the missing clear sequence, a 10-cell bar, a word
    // for the part, or a time given in seconds.
    EXPECT_FALSE(isProgressLine(formatProgress(state)));  // not cleared to the end
    EXPECT_FALSE(isProgressLine("refresh     77  part 1/6   [##########] 50%   61.5x  1:05 left\x1b[K"));
    EXPECT_FALSE(isProgressLine("refresh     77  part one   [##########..........]  50%   61.5x  1:05 left\x1b[K"));
    EXPECT_FALSE(isProgressLine("refresh     77  part 1/6   [##########..........]  50%   61.5x  65s left\x1b[K"));
}

struct TerminalRun {
    // Stays -1 if the fork failed or the child did not exit normally.
    int status = -1;
    std::string output;  // everything the terminal received
};

// Runs demo-capture with its standard output and error on a pseudo-terminal.
TerminalRun runOnTerminal(const std::vector<std::string>& args) {
    int master = -1;
    // forkpty gives the child the pseudo-terminal as its standard input, output and error, so the
    // tool sees a terminal; the parent reads all of it through master.
    pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(capturePath.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        // execv needs a null-terminated list. The pointers stay valid because capturePath and args
        // outlive the call, and exit code 127 marks a failed exec.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TerminalRun run;
    if (child < 0) return run;
    char buffer[4096];
    for (;;) {
        // Reading runs until end of file or an error; on Linux a read from the master after the
        // child closes the terminal fails with EIO, which also ends the loop. EINTR is retried.
        ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0) {
            run.output.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO: the child closed the terminal
        }
    }
    // The output is drained before waiting, so the child never stalls on a full terminal buffer
    // while the parent waits for it.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The pieces the terminal shows, split where the line is redrawn.
std::vector<std::string> screenPieces(const std::string& output) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : output) {
        // Both a carriage return (a redraw) and a newline end a piece, and empty pieces are
        // dropped: "a\rb\r\n" gives {"a", "b"}.
        if (c == '\r' || c == '\n') {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

TEST(CaptureProgress, OnATerminalOnly) {
    if (!generatedPicturesExist()) GTEST_SKIP() << "the build has not generated the pictures";
    TemporaryShowFolder folder(1);
    TerminalRun run = runOnTerminal({"--until", "900"});
    ASSERT_EQ(run.status, 0) << run.output;
    int progressLines = 0;
    int summaries = 0;
    for (const std::string& piece : screenPieces(run.output)) {
        // rfind with position 0 is a starts-with test.
        if (piece.rfind("refresh", 0) == 0) {
            EXPECT_TRUE(isProgressLine(piece)) << piece;
            ++progressLines;
        } else if (piece.rfind("demo-capture:", 0) == 0) {
            unsigned refreshes = 0;
            double showSeconds = 0;
            int minutes = 0;
            double seconds = 0;
            double speed = 0;
            int end = 0;
            // The "0:" in the format requires under a minute of show; 900 refreshes are about 12.8
            // s.
            ASSERT_EQ(std::sscanf(piece.c_str(), "demo-capture: %u refreshes (0:%lf of show) in %d:%lf, %lfx real time%n",
                                  &refreshes, &showSeconds, &minutes, &seconds, &speed, &end),
                      5)
                << piece;
            EXPECT_EQ(piece.substr(static_cast<size_t>(end)), "\x1b[K") << piece;
            // Escape at refresh 900 ends the show about then.
            EXPECT_NEAR(refreshes, 900, 2);
            // 900 / 70.086 gives about 12.84 s of show for 900 refreshes.
            EXPECT_NEAR(showSeconds, refreshes / 70.086, 0.05);
            EXPECT_GT(speed, 0);
            ++summaries;
        }
    }
    // At least one progress line and exactly one summary.
    EXPECT_GE(progressLines, 1) << "the first refresh draws the line";
    EXPECT_EQ(summaries, 1);
    // The show's own text stands on lines of its own.
    std::vector<std::string> pieces = screenPieces(run.output);
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), "\x1b[Kquboz"), pieces.end()) << run.output;

    // Standard error a file: nothing but errors, so nothing at all.
    std::string errors = (std::filesystem::path(folder.path()) / "stderr").string();
    // Without a terminal on either stream, std::system returning 0 means the shell and the tool
    // both exited with status 0.
    std::string command = "'" + capturePath + "' --until 300 > /dev/null 2> '" + errors + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // An empty file shows that neither the progress line nor the summary is written when standard
    // error is a file.
    EXPECT_EQ(std::filesystem::file_size(errors), 0u);
}

}  // namespace

// The capture's progress line on a terminal: the refresh, the part, a bar,
// the speed as a multiple of real time and the time left, redrawn a few times
// a second on standard error, and a summary line at the end. Nothing at all
// when standard error is not a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// One moment of the capture, as the line shows it.
struct ProgressState {
    uint32_t refresh = 0;     // refreshes shown so far
    int32_t part = -1;        // running part, -1 between parts and in the title
    int32_t partCount = 0;
    double done = 0;          // share of the show behind us, 0-1; < 0 unknown
    double speed = 0;         // show seconds per wall-clock second
    double secondsLeft = -1;  // wall-clock; < 0 unknown
};

// "refresh  1234  part 3/9  [#######.............]  36%  62.1x  0:07 left"
std::string formatProgress(const ProgressState& state);
// "demo-capture: 14004 refreshes (3:19.8 of show) in 0:03.2, 62.5x real time"
std::string formatSummary(uint32_t refreshes, double wallSeconds);

class ProgressLine {
public:
    // Draws only when enabled (standard error is a terminal).
    explicit ProgressLine(bool enabled);
    static bool wanted();  // standard error is a terminal

    // At every refresh, on the show's thread; redraws at most every quarter
    // of a second.
    void refresh(uint32_t number);
    // Before other text goes to the terminal: the line is cleared, and drawn
    // again at the next redraw.
    void clear();
    // The summary line in place of the progress line.
    void finish(uint32_t refreshes);

private:
    void draw(uint32_t number);

    bool enabled;
    bool shown = false;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point nextDraw;
    int64_t playStartRefresh = -1;  // the first refresh with the music playing
};

// The capture's progress line: how far the music is towards the last part's
// end mark gives the share done, and the music's pace so far the time left.
#include "progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "runner/music_clock.h"
#include "runner/part_table.h"

namespace {

// Divides refresh counts to give seconds of show, both for the speed and for the summary.
constexpr double refreshesPerSecond = 70.086;
constexpr int barWidth = 20;

std::string minutesSeconds(double seconds, bool tenths) {
    char text[32];
    if (tenths) {
        // Rounds to whole tenths before splitting, so 199.84 seconds gives 1998 and prints as
        // 3:19.8.
        int whole = static_cast<int>(seconds * 10 + 0.5);
        std::snprintf(text, sizeof text, "%d:%02d.%d", whole / 600, whole / 10 % 60, whole % 10);
    } else {
        int whole = static_cast<int>(seconds + 0.5);
        std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    }
    return text;
}

}  // namespace

std::string formatProgress(const ProgressState& state) {
    char text[160];
    char part[24] = "-";
    // Parts are counted from zero inside but shown from one, so part 2 of 9 prints as 3/9.
    if (state.part >= 0) std::snprintf(part, sizeof part, "%d/%d", state.part + 1, state.partCount);
    std::string bar(barWidth, '.');
    std::string percent = "  ?%";
    if (state.done >= 0) {
        double done = std::clamp(state.done, 0.0, 1.0);
        // Fills whole cells only: a share of 0.36 gives 7 of 20 cells as '#'.
        std::fill_n(bar.begin(), static_cast<int>(done * barWidth), '#');
        std::snprintf(text, sizeof text, "%3d%%", static_cast<int>(done * 100));
        percent = text;
    }
    std::string left = state.secondsLeft >= 0 ? minutesSeconds(state.secondsLeft, false) : std::string("-:--");
    std::snprintf(text, sizeof text, "refresh %6u  part %-5s [%s] %s  %5.1fx  %s left", state.refresh, part,
                  bar.c_str(), percent.c_str(), state.speed, left.c_str());
    return text;
}

std::string formatSummary(uint32_t refreshes, double wallSeconds) {
    double showSeconds = refreshes / refreshesPerSecond;
    char text[160];
    std::snprintf(text, sizeof text, "demo-capture: %u refreshes (%s of show) in %s, %.1fx real time", refreshes,
                  minutesSeconds(showSeconds, true).c_str(), minutesSeconds(wallSeconds, true).c_str(),
                  wallSeconds > 0 ? showSeconds / wallSeconds : 0.0);
    return text;
}

ProgressLine::ProgressLine(bool enabled)
    : enabled(enabled), start(std::chrono::steady_clock::now()), nextDraw(start) {}

bool ProgressLine::wanted() {
    return ::isatty(STDERR_FILENO) == 1;
}

void ProgressLine::refresh(uint32_t number) {
    if (!enabled) return;
    // Noted on every call, before the quarter-second limit, so the first refresh with a part
    // running is exact, not the next one drawn.
    if (playStartRefresh < 0 && runningPart >= 0) playStartRefresh = number;
    auto now = std::chrono::steady_clock::now();
    if (now < nextDraw) return;
    nextDraw = now + std::chrono::milliseconds(250);
    draw(number);
}

void ProgressLine::draw(uint32_t number) {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ProgressState state;
    state.refresh = number;
    state.part = runningPart;
    state.partCount = partCount;
    // Show seconds per wall-clock second: 7000 refreshes in 2 seconds gives about 49.9x.
    state.speed = wall > 0 ? number / refreshesPerSecond / wall : 0;
    state.done = -1;
    if (partCount > 0) {
        const efu& last = partTable[partCount - 1];
        // Music is measured in rows, 64 to a position, so position 3 row 10 is row 202.
        double endRows = last.endPosition * 64.0 + last.endRow;
        double rows = musicPosition.load() * 64.0 + musicRow.load();
        if (endRows > 0) state.done = std::clamp(rows / endRows, 0.0, 1.0);
        if (playStartRefresh >= 0 && rows > 0 && state.speed > 0) {
            // Show seconds each row has taken since the music began; rows left times this, divided
            // by the speed, is wall-clock time left: 0.1 s a row, 1000 rows left, 50x gives 2
            // seconds.
            double secondsPerRow = (number - playStartRefresh) / refreshesPerSecond / rows;
            state.secondsLeft = std::max(0.0, endRows - rows) * secondsPerRow / state.speed;
        }
    }
    // The carriage return redraws over the old line, and the erase to its end removes what a
    // longer earlier line left behind.
    std::fprintf(stderr, "\r%s\x1b[K", formatProgress(state).c_str());
    std::fflush(stderr);
    shown = true;
}

void ProgressLine::clear() {
    // Nothing to erase unless a line was drawn and not cleared since.
    if (!enabled || !shown) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    shown = false;
}

void ProgressLine::finish(uint32_t refreshes) {
    if (!enabled) return;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The summary overwrites the progress line and ends it with a newline, so it stays on screen.
    std::fprintf(stderr, "\r%s\x1b[K\n", formatSummary(refreshes, wall).c_str());
    std::fflush(stderr);
    shown = false;
}

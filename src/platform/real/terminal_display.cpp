// Text art of display memory on the terminal's alternate screen.
#include "platform/real/terminal_display.h"

#include <string>
#include <utility>

#include "platform/real/terminal.h"
#include "platform/video.h"

namespace {

// Pictures sent that the terminal has not answered for yet, at most.
constexpr uint64_t unansweredLimit = 2;
// A terminal that gives no first answer within this time is taken not to
// answer at all.
constexpr std::chrono::milliseconds firstAnswerWait{1000};
// An answer this late is taken as lost, and pictures go on.
constexpr std::chrono::milliseconds lostAnswerWait{2000};
// How long the close waits for the answers still on their way.
constexpr int closingAnswerWaitMilliseconds = 500;

}  // namespace

TerminalDisplay::TerminalDisplay(TerminalColours colours)
    : colours(colours),
      askForAnswers(terminalInteractive()),
      answersBefore(terminalAnswers()),
      picture(static_cast<std::size_t>(displayWidth) * displayHeight, 0) {
    terminalScreenOpen();
    draw(true);
}

TerminalDisplay::~TerminalDisplay() {
    terminalScreenClose();
    // Answers still to come would otherwise reach whatever reads the
    // terminal next, the shell included.
    if (askForAnswers && asked > 0) terminalAwaitAnswers(answersBefore + asked, closingAnswerWaitMilliseconds);
}

bool TerminalDisplay::readyForMore() {
    if (!askForAnswers) return true;
    uint64_t answered = terminalAnswers() - answersBefore;
    if (answered > 0) everAnswered = true;
    if (answered + unansweredLimit > asked) return true;
    SteadyClock::time_point now = SteadyClock::now();
    if (!everAnswered && now - firstAsked > firstAnswerWait) {
        askForAnswers = false;
        return true;
    }
    return now - lastAsked > lostAnswerWait;
}

void TerminalDisplay::show(const DisplayMemory& display) {
    displayPictureOf(display, picture.data());
    draw(terminalScreenChanged());
}

void TerminalDisplay::redrawIfChanged() {
    if (terminalScreenChanged()) draw(true);
}

void TerminalDisplay::draw(bool anew) {
    std::string bytes;
    if (anew) {
        int columns = 0;
        int rows = 0;
        terminalScreenSize(columns, rows);
        layout = artLayoutOf(columns, rows);
        drawn.clear();
        // Back from being stopped, the answers asked for before were dropped.
        answersBefore = terminalAnswers();
        asked = 0;
        bytes = "\x1b[0m\x1b[2J";
    }
    std::vector<ArtCell> cells = artCellsOf(picture.data(), layout, colours);
    bytes += artUpdate(drawn, cells, layout, colours);
    terminalScreenWrite(bytes);
    drawn = std::move(cells);
    if (askForAnswers) {
        terminalAskForAnswer();
        lastAsked = SteadyClock::now();
        if (asked++ == 0) firstAsked = lastAsked;
    }
}

// The picture screen of a machine without a graphical display: display
// memory drawn in the terminal as text art on its alternate screen, only the
// cells that changed, all of it again after a resize, and no faster than the
// terminal shows it. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/real/terminal_art.h"

struct DisplayMemory;

class TerminalDisplay {
public:
    // Switches the terminal to its picture screen.
    explicit TerminalDisplay(TerminalColours colours);
    // Back to the normal screen as it was. Only while no other thread reads
    // keys: answers still on their way are read here.
    ~TerminalDisplay();
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

    // Draws a copy of display memory.
    void show(const DisplayMemory& display);
    // Draws the last picture again when the terminal's size changed or the
    // program came back from being stopped.
    void redrawIfChanged();
    // Whether the terminal has shown enough of the pictures sent for one
    // more: after each picture the terminal is asked to answer once it has
    // shown it, and at most two pictures go unanswered. A terminal over a
    // slow link is so never sent a backlog it shows late. A terminal that
    // does not answer at all is sent pictures without asking.
    bool readyForMore();

private:
    using SteadyClock = std::chrono::steady_clock;

    void draw(bool anew);

    TerminalColours colours;
    bool askForAnswers;
    bool everAnswered = false;
    uint64_t answersBefore;
    uint64_t asked = 0;
    SteadyClock::time_point firstAsked;
    SteadyClock::time_point lastAsked;
    ArtLayout layout;
    std::vector<ArtCell> drawn;
    std::vector<uint32_t> picture;
};

// The picture screen of a machine without a graphical display: display
// memory drawn in the terminal as text art on its alternate screen, only the
// cells that changed, all of it again after a resize. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/real/terminal_art.h"

struct DisplayMemory;

class TerminalDisplay {
public:
    // Switches the terminal to its picture screen.
    explicit TerminalDisplay(TerminalColours colours);
    // Back to the normal screen as it was.
    ~TerminalDisplay();
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

    // Draws a copy of display memory.
    void show(const DisplayMemory& display);
    // Draws the last picture again when the terminal's size changed or the
    // program came back from being stopped.
    void redrawIfChanged();

private:
    void draw(bool anew);

    TerminalColours colours;
    ArtLayout layout;
    std::vector<ArtCell> drawn;
    std::vector<uint32_t> picture;
};

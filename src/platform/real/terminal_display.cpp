// Text art of display memory on the terminal's alternate screen.
#include "platform/real/terminal_display.h"

#include <string>
#include <utility>

#include "platform/real/terminal.h"
#include "platform/video.h"

TerminalDisplay::TerminalDisplay(TerminalColours colours)
    : colours(colours), picture(static_cast<std::size_t>(displayWidth) * displayHeight, 0) {
    terminalScreenOpen();
    draw(true);
}

TerminalDisplay::~TerminalDisplay() {
    terminalScreenClose();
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
        bytes = "\x1b[0m\x1b[2J";
    }
    std::vector<ArtCell> cells = artCellsOf(picture.data(), layout, colours);
    bytes += artUpdate(drawn, cells, layout, colours);
    terminalScreenWrite(bytes);
    drawn = std::move(cells);
}

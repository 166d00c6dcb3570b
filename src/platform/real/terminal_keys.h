// Keys typed on a terminal as DOS key codes: the escape sequences terminals
// send for cursor and function keys become 0 and the scan code.
#pragma once

#include <optional>
#include <string_view>

// The DOS scan code for a complete escape sequence (the bytes after ESC, such
// as "[A" or "OP" or "[15~"); nothing for a sequence with no DOS key.
std::optional<int> scanCodeOfEscapeSequence(std::string_view afterEscape);

// Whether the bytes after ESC read so far end a sequence (a final byte came)
// or more are to follow.
bool escapeSequenceComplete(std::string_view afterEscape);

// A single byte typed on the terminal as a DOS code: Backspace (127) as 8,
// everything else as it is.
int dosCodeOfTerminalByte(unsigned char byte);

// Whether the bytes after ESC are a cursor position report ("[row;columnR"),
// the terminal's answer to a question, not a key.
bool cursorPositionReport(std::string_view afterEscape);

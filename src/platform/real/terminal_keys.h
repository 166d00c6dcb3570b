// Keys typed on a terminal as DOS key codes: the escape sequences terminals
// send for cursor and function keys become 0 and the scan code.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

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

// The longest escape sequence read: after this many bytes past ESC what has
// come is decoded as it stands, so a stream of junk can never stall the keys.
constexpr std::size_t longestEscapeSequence = 16;

// What the bytes at the front of an interactive terminal's input are.
struct TerminalInput {
    std::size_t consumed = 0;  // bytes taken from the front; 0: wait for more
    std::vector<int> keys;     // DOS codes in order; empty for an answer or an unknown sequence
    bool answer = false;       // a cursor position report
};

// Decodes the first key at the front of the bytes: a byte as its DOS code; an
// escape sequence as 0 and its scan code; ESC and one other byte as Escape
// and that key (Alt and a key, or Escape typed quickly before one); a cursor
// position report as an answer; an unknown sequence as nothing. While a
// sequence may still go on it asks for more (consumed 0), unless the wait for
// the rest is over (restWaitedFor): then it takes what came, and a lone ESC
// is the Escape key.
TerminalInput decodeTerminalInput(std::string_view bytes, bool restWaitedFor);

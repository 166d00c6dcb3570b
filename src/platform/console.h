// The console the show talks to: text out in code page 437, keys in with DOS
// codes (the character code; 27 for Escape; 0 then the scan code for keys
// with an extended code).
#pragma once

#include <string>
#include <string_view>

// Writes code page 437 text and a line break to standard output (translated
// to UTF-8).
void consoleWriteLine(std::string_view text);
// The same on the standard error stream.
void consoleWriteErrorLine(std::string_view text);

// Is a key waiting? While a graphics mode is shown this is also the frame
// boundary: the display memory is shown and the call returns once the next
// refresh of the display has begun, so a loop that tests the key once per
// frame draws at most one frame per refresh.
bool keyWaiting();
// Is a key waiting? Never a frame boundary, in any mode: for a single test
// outside every loop (the runner's between two parts), which needs no pacing
// and must not hold the last picture up for another refresh.
bool keyWaitingUnpaced();
// Reads one key code, waiting for it; 0 at end of input.
int readKey();

// Code page 437 to UTF-8.
std::string cp437ToUtf8(std::string_view text);
// Appends one code point below 0x10000 in UTF-8.
void appendUtf8(std::string& out, char32_t c);

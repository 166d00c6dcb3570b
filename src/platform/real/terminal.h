// The terminal of the real machine: standard input as the keyboard of text
// mode (raw and without echo when it is a terminal, its bytes as they come
// otherwise), standard output as a screen for pictures when there is no
// graphical display, and the terminal's settings and screen given back on
// every way out, signals and crashes included.
#pragma once

#include <cstdint>
#include <string_view>

// Puts a terminal on standard input into raw mode without echo and arranges
// for its settings and screen to come back at exit, on SIGINT, SIGTERM,
// SIGHUP, SIGQUIT and on a crash. Nothing happens when neither standard input
// nor standard output is a terminal.
void terminalAttach();
// Gives the terminal its settings back and leaves the picture screen; safe to
// call repeatedly and from a signal handler.
void terminalRestore();
// Whether standard input is a terminal.
bool terminalInteractive();

// Keys from standard input with DOS codes. Call from one thread only.
// Whether a key can be read without waiting; false at end of input.
bool terminalKeyWaiting();
// The next key code, waiting for it; 0 at end of input.
int terminalReadKey();

// Standard output as a screen for pictures.
// Whether standard output is a terminal that can place text (TERM is not
// "dumb").
bool terminalCanShowPictures();
// Switches to the alternate screen, cleared, with the cursor hidden; every
// way out (terminalRestore) switches back.
void terminalScreenOpen();
// Back to the normal screen as it was before the open, cursor shown.
void terminalScreenClose();
// Writes all of the bytes to standard output.
void terminalScreenWrite(std::string_view bytes);
// The terminal's size in cells (80 x 24 when it cannot be told).
void terminalScreenSize(int& columns, int& rows);
// True once after the terminal's size changed or the program came back from
// being stopped: the picture screen must be drawn anew.
bool terminalScreenChanged();

// Answers of the terminal, so that pictures are not sent faster than it
// shows them.
// Asks the terminal to answer once it has shown all that was written before
// (it reports its cursor position); the answer comes in with the keys and is
// counted instead of read as a key.
void terminalAskForAnswer();
// Answers counted so far.
uint64_t terminalAnswers();
// Reads standard input until the count of answers reaches `expected` or the
// time is up; keys read on the way stay for the show. Only while no other
// thread reads keys.
void terminalAwaitAnswers(uint64_t expected, int timeoutMilliseconds);

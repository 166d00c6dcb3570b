// The terminal of the real machine: standard input as the keyboard of text
// mode (raw and without echo when it is a terminal, its bytes as they come
// otherwise) and the terminal's settings given back on every way out,
// signals and crashes included.
#pragma once

// Puts a terminal on standard input into raw mode without echo and arranges
// for its settings to come back at exit, on SIGINT, SIGTERM, SIGHUP, SIGQUIT
// and on a crash. Nothing happens when standard input is no terminal.
void terminalAttach();
// Gives the terminal its settings back; safe to call repeatedly and from a
// signal handler.
void terminalRestore();
// Whether standard input is a terminal.
bool terminalInteractive();

// Keys from standard input with DOS codes. Call from one thread only.
// Whether a key can be read without waiting; false at end of input.
bool terminalKeyWaiting();
// The next key code, waiting for it; 0 at end of input.
int terminalReadKey();

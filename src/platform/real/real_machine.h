// The real machine: the show on a Linux desktop (SDL2 window, keys and audio,
// the terminal for text).
#pragma once

// Runs the show with the program's arguments; returns the exit status.
int runOnRealMachine(int argc, char** argv);

// The show's entry point: start-up, the part loop and shut-down.
#pragma once

extern bool soundSetupRequested;

// Runs the whole show with the program's arguments (argument 0 is the
// program's name) on the installed machine; returns the exit status.
int runShow(int argc, const char* const* argv);

// The loop over the table of parts, with the keys between parts: Escape
// ends the show, "+" goes on, "-" goes back one, any other key runs the same
// part again. Returns after the last part or on Escape.
void runPartLoop();

// Reports the sound kit's last error as "MIDAS error: ...", closes the kit
// and ends the program with status 255.
[[noreturn]] void kitError();

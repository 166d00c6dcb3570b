// Ending the program from anywhere in the show, as the old runtime's exit did.
// The machine turns the end into an unwinding to the entry point, so the
// show can be run and ended many times inside one process (tests, capture).
#pragma once

struct ProgramEnd {
    int status;
};

// Ends the program with the given exit status. Never returns.
[[noreturn]] void endProgram(int status);

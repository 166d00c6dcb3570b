// Ending the program: unwinds to the entry point, which returns the status.
#include "platform/program.h"

void endProgram(int status) {
    throw ProgramEnd{status};
}

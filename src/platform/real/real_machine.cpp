// The real machine (window, audio, terminal) is being built; until it lands
// the show runs only on the virtual machine (demo-capture).
#include "platform/real/real_machine.h"

#include <cstdio>

int runOnRealMachine(int, char**) {
    std::fputs("demo: the desktop machine is not built yet; use demo-capture\n", stderr);
    return 1;
}

// The show executable: the show handed to the real machine.
#include <cstdio>
#include <exception>

#include "platform/real/real_machine.h"
#include "runner/show.h"

int main(int argc, char** argv) {
    // The show ends its own failures; this is the last resort for the
    // machine's (a window system or sound library throwing), so that no
    // exception ends the program without a word.
    try {
        return runOnRealMachine([argc, argv] { return runShow(argc, argv); });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "demo: an exception of unknown type\n");
    }
    return 1;
}

// demo-capture: the show rendered offline on the virtual machine.
#include <cstdio>
#include <exception>

#include "capture.h"

int main(int argc, char** argv) {
    // Every failure the capture knows of has its own message and status;
    // this is the last resort, so that no exception ends it without a word.
    try {
        return runCapture(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo-capture: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "demo-capture: an exception of unknown type\n");
    }
    return 2;
}

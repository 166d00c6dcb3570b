// The show executable: the show handed to the real machine.
#include "platform/real/real_machine.h"
#include "runner/show.h"

int main(int argc, char** argv) {
    return runOnRealMachine([argc, argv] { return runShow(argc, argv); });
}

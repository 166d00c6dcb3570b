// The show executable: the show on the real machine.
#include "platform/real/real_machine.h"

int main(int argc, char** argv) {
    return runOnRealMachine(argc, argv);
}

// demo-capture: the show rendered offline on the virtual machine.
#include "capture.h"

int main(int argc, char** argv) {
    return runCapture(argc, argv);
}

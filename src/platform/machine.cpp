// The machine the show currently runs on.
#include "platform/bios.h"
#include "platform/machine.h"

#include <cstdlib>

#include "platform/sound_kit.h"
#include "platform/video.h"

namespace {
Machine* installed = nullptr;
}

void installMachine(Machine* machine) {
    installed = machine;
    resetDisplayMemory();
    resetSoundKit();
    noteFrameBoundary();
}

Machine& currentMachine() {
    if (installed == nullptr) std::abort();  // the entry point installs one first
    return *installed;
}

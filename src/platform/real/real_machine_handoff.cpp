// The hand-off of display memory from the show's thread to the main thread:
// at each frame boundary the show copies what it has drawn, and the main
// thread takes the newest copy when it can show it.
#include "platform/real/real_machine.h"

#include <cstring>
#include <mutex>

#include "platform/video.h"

namespace {

// Copies the part of display memory its mode shows.
void copyShownMemory(DisplayMemory& to, const DisplayMemory& from) {
    to.mode = from.mode;
    if (from.mode == DisplayMode::trueColour) {
        std::memcpy(to.linear, from.linear, sizeof from.linear);
    } else {
        std::memcpy(to.vga, from.vga, sizeof from.vga);
        std::memcpy(to.palette, from.palette, sizeof from.palette);
    }
}

}  // namespace

void RealMachine::handOffDisplay() {
    {
        std::lock_guard<std::mutex> guard(handOffMutex);
        copyShownMemory(*handOff, displayMemory());
        ++handOffSerial;
    }
    wakeMain();
}

bool RealMachine::takeLatest() {
    std::lock_guard<std::mutex> guard(handOffMutex);
    if (handOffSerial == shownSerial) return false;
    shownSerial = handOffSerial;
    copyShownMemory(*shownCopy, *handOff);
    return true;
}

bool RealMachine::frameWaiting() {
    std::lock_guard<std::mutex> guard(handOffMutex);
    return handOffSerial != shownSerial;
}

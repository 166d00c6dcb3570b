// The program from its first line of output to its exit status: switches and
// notices, the sound kit, loading, the display mode, the title, the part loop
// and shut-down.
#include "runner/show.h"

#include <cstring>
#include <exception>
#include <string>

#include "base/random.h"
#include "display/frame.h"
#include "display/vbe.h"
#include "platform/console.h"
#include "platform/program.h"
#include "platform/sound_kit.h"
#include "runner/assets.h"
#include "runner/music_clock.h"
#include "runner/part_table.h"
#include "runner/title.h"

bool soundSetupRequested = false;

namespace {

constexpr int keyEscape = 27;

// What a fresh start of the program has: its static data as initialised.
void resetProgramState() {
    screenBits = 32;
    screenWidth = 320;
    screenHeight = 200;
    screenBytesPerPixel = 4;
    frame = nullptr;
    linearFrameBuffer = nullptr;
    lfbOffset = 0;
    vgaMemory = nullptr;
    soundSetupRequested = false;
    refreshCount = 0;
    musicPosition = 0;
    musicRow = 0;
    playStatus = PlayStatus{};
    refreshRate = 0;
    musicModule = nullptr;
    randomState = 1;
    for (efu& entry : partTable) entry = efu();
    partCount = 0;
    runningPart = -1;
    for (void*& slot : assets) slot = nullptr;
}

void printVbeNotice() {
    consoleWriteLine("no univ no 32");
    consoleWriteLine("get a driver at http://www.scitechsoft.com/");
    consoleWriteLine("press x if you still want to see this.");
}

void printRefreshNotice() {
    consoleWriteLine("the screen it hums, the beam it sweeps,");
    consoleWriteLine("but when it turns, the timer sleeps;");
    consoleWriteLine("");
    consoleWriteLine("so lock the beat to every frame");
    consoleWriteLine("and feel the rows come down the same.");
    consoleWriteLine("");
    consoleWriteLine("Try synchronizing to your display refresh. It's a kick!");
    consoleWriteLine("");
    consoleWriteLine("-QUBOX");
    consoleWriteLine("");
}

// Mode 13h with colour registers 0..191 set to greys 0..63, three per level.
void setGreyMode() {
    setVgaMode13();
    writeVgaPort(0x3C8, 0);
    for (int j = 0; j < 192; ++j) {
        writeVgaPort(0x3C9, static_cast<uint8_t>(j / 3));
        writeVgaPort(0x3C9, static_cast<uint8_t>(j / 3));
        writeVgaPort(0x3C9, static_cast<uint8_t>(j / 3));
    }
}

void startUp(int argc, const char* const* argv) {
    // The switch that chooses the grey mode, looked for first.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-skateboardingisnotacrime") == 0) screenBits = 8;
    }

    // The true-colour display needs VBE 2.0.
    if (screenBits == 32 && queryVbe() < 0x200) {
        printVbeNotice();
        int key = readKey();
        if (key != 'x' && key != 'X') endProgram(1);
        screenBits = 8;
    }

    // The other switches, in a second pass.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-jamaikanbong") == 0) {
            consoleWriteLine("tsadam.");
        } else if (std::strncmp(argv[i], "-s", 2) == 0) {
            soundSetupRequested = true;
        } else {
            consoleWriteLine("j\x84h\x84h.");
            endProgram(0);
        }
    }

    // The sound kit and its card.
    soundStartUp();
    bool haveCard = !soundSetupRequested && soundDetectCard();
    if (!haveCard && !soundSetupDialog()) {
        if (soundLastError() != 0) kitError();
        consoleWriteLine("b.");
        endProgram(0);
    }

    // The display refresh.
    refreshRate = soundMeasureRefreshRate();
    if (refreshRate == 0) {
        printRefreshNotice();
        if (readKey() == keyEscape) endProgram(0);
        refreshRate = 70000;
    }

    // The kit and the music.
    if (!soundInit()) kitError();
    consoleWriteLine("Loading music");
    musicModule = soundLoadModule("zumtrack.xm");
    if (musicModule == nullptr) kitError();

    // The parts and everything they draw with.
    fillPartTable();
    loadAssets();

    // The display mode.
    if (screenBits == 32 && openLinearMode(screenWidth, screenHeight, 32) == -1) screenBits = 8;
    if (screenBits == 8) setGreyMode();

    // The title.
    titleFade();

    // The clock, then the music.
    if (!soundSetRefreshCallbacks(refreshRate, true, refreshCallback, nullptr, nullptr)) kitError();
    if (!soundPlayModule(musicModule, 0)) kitError();
}

}  // namespace

void runPartLoop() {
    if (partCount == 0) return;
    int i = 0;
    bool finished = false;
    for (;;) {
        runningPart = i;
        partTable[i].run(partTable[i].endPosition, partTable[i].endRow);
        runningPart = -1;
        if (i + 1 >= partCount) finished = true;
        int next = i + 1;
        // One test, no loop: it paces nothing, so no refresh passes here and
        // the next part's first frame follows this part's last one directly.
        if (keyWaitingUnpaced()) {
            int key = readKey();
            if (key == keyEscape) return;
            if (key == '+') {
                next = i + 1;
            } else if (key == '-') {
                next = i - 1 < 0 ? 0 : i - 1;
            } else {
                next = i;
            }
        }
        if (finished) return;
        i = next;
    }
}

namespace {

void shutDown() {
    if (!soundStopModule(musicModule)) kitError();
    if (!soundFreeModule(musicModule)) kitError();
    if (!soundRemoveRefreshCallbacks()) kitError();
    if (!soundClose()) kitError();
    restoreTextMode();
    freeAssets();
    consoleWriteLine("quboz");
}

}  // namespace

namespace {

// What the exception being handled says about itself.
std::string describeCurrentException() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

}  // namespace

void kitError() {
    std::string message = "MIDAS error: ";
    message += soundErrorMessage(soundLastError());
    consoleWriteLine(message);
    soundClose();
    endProgram(255);
}

int runShow(int argc, const char* const* argv) {
    resetProgramState();
    try {
        startUp(argc, argv);
        runPartLoop();
        shutDown();
        return 0;
    } catch (const ProgramEnd& end) {
        // An early end: the machine takes back what the program held, as the
        // operating system would at exit.
        soundClose();
        restoreTextMode();
        freeAssets();
        return end.status;
    } catch (...) {
        // Nothing of the show throws; what arrives here is the machine
        // failing under it (memory, a file system, the player library). The
        // same clean-up as any early end, one line saying what it was, and
        // status 1, so that no exception ever leaves the show.
        soundClose();
        restoreTextMode();
        freeAssets();
        consoleWriteErrorLine("error: " + describeCurrentException());
        return 1;
    }
}

// The machine under the show: what a backend (the real desktop or the
// deterministic virtual machine) provides. The show never sees this class;
// it calls the free functions of console.h, video.h, bios.h and sound_kit.h,
// which forward here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ModulePlayer;

enum class DisplayMode { text, trueColour, vga };

// The refresh rate of the emulated display in milli-hertz (70.086 Hz, the
// refresh of the 320 x 200 modes), whatever the monitor does: every clock of
// the machine counts in these refreshes.
constexpr int32_t displayRefreshMilliHertz = 70086;

// Settings chosen in the sound setup dialog (or by detection).
struct SoundSettings {
    int device = 0;            // index into Machine::audioOutputs(); -1 = no sound
    int mixingRate = 44100;    // Hz
    bool stereo = true;
    bool interpolation = true;
};

// One position the music is at, as heard.
struct HeardPosition {
    int32_t position = 0;
    int32_t pattern = 0;
    int32_t row = 0;
};

class Machine {
public:
    virtual ~Machine() = default;

    // Console: UTF-8 text to standard output (stream 1) or error (stream 2).
    virtual void writeText(int stream, std::string_view utf8) = 0;
    // Keys with DOS codes. keyWaiting has no effect on time.
    virtual bool keyWaiting() = 0;
    // Blocking read of one key code; 0 at end of input.
    virtual int readKey() = 0;

    // Display. graphicalDisplay answers whether a 320 x 200 x 32 picture can
    // be shown at all. showDisplay switches what is shown; the pixels live in
    // the shared display memory (video.h).
    virtual bool graphicalDisplay() = 0;
    virtual void showDisplay(DisplayMode mode) = 0;
    // The frame boundary: make display memory visible and return once the
    // next refresh of the emulated display has begun.
    virtual void frameBoundary() = 0;

    // Refreshes of the emulated display since the machine started.
    virtual uint32_t refreshes() = 0;
    // The BIOS tick counter when the machine started (ticks since midnight).
    virtual uint32_t biosTickOrigin() = 0;

    // Refresh timer: calls the callback once per refresh on the machine's
    // timer until stopped. Answers the measured rate in milli-hertz.
    virtual int32_t refreshRateMilliHertz() = 0;
    virtual void startRefreshTimer(void (*callback)()) = 0;
    virtual void stopRefreshTimer() = 0;

    // Sound output.
    virtual std::vector<std::string> audioDevices() = 0;  // real devices only
    // The outputs the setup dialog offers: the real devices first, then any
    // output asked for explicitly that is no sound card (a file writer).
    virtual std::vector<std::string> audioOutputs() { return audioDevices(); }
    virtual bool soundSetupDialog(SoundSettings& settings) = 0;
    // The setup dialog shows these settings and waits for a key. A machine
    // whose output may start only within the gesture that confirms them (a
    // web browser) gets ready to start it for them.
    virtual void soundSetupShows(const SoundSettings& settings) {}
    // Opens the output for the given settings; false with a message on failure.
    virtual bool openAudio(const SoundSettings& settings, std::string& error) = 0;
    virtual void closeAudio() = 0;
    // Starts or stops feeding the player's audio to the output. The player is
    // owned by the sound kit and outlives the playing.
    virtual void startPlayer(ModulePlayer* player) = 0;
    virtual void stopPlayer() = 0;
    // The position and row being heard now (all 0 when nothing plays).
    virtual HeardPosition heardPosition() = 0;
};

// Installs the machine the show runs on and resets the shared machine state
// (display memory, sound kit, tick polling).
void installMachine(Machine* machine);
Machine& currentMachine();

// Test harnesses on the virtual machine: the whole show run from the show
// folder, and a single part run with a scripted music clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/virtual/virtual_machine.h"
#include "runner/part_table.h"

// What one refresh looked like: the clock as the show read it during the
// refresh and the picture shown at its end.
struct RefreshRecord {
    uint32_t refresh;
    int32_t part;          // index of the running part, -1 outside the parts
    int32_t refreshCount;
    int32_t position;
    int32_t row;
    uint64_t pictureHash;
};

struct ShowRun {
    int status = -1;
    std::string output;
    std::string errors;
    std::vector<RefreshRecord> refreshes;
};

// Observer of every picture shown (320 x 200, 0x00RRGGBB).
using PictureObserver = std::function<void(uint32_t refresh, const uint32_t* picture)>;

// Runs the whole program with the arguments (without the program name) in
// the current working directory on a fresh virtual machine.
ShowRun runShowVirtually(const std::vector<std::string>& args, VirtualMachineOptions options = {},
                         PictureObserver observer = {});

// The music position and row at a number of refreshes since a part started.
struct MusicTime {
    int32_t position;
    int32_t row;
};

// Music advancing row by row at the module's pace (speed 6, 125 BPM: one row
// every 0.12 s, about 8.41 refreshes), from a starting position and row.
std::function<MusicTime(uint32_t)> musicFrom(int32_t position, int32_t row);

// Runs one part on a virtual machine: loads the assets from the current
// working directory (the show folder), opens the display (32-bit, or the grey
// mode with bits 8), and drives the music clock itself: every refresh adds 1
// to refreshCount and sets musicPosition and musicRow from the script.
class PartHarness {
public:
    explicit PartHarness(VirtualMachineOptions options = {}, int bits = 32);
    ~PartHarness();
    PartHarness(const PartHarness&) = delete;
    PartHarness& operator=(const PartHarness&) = delete;

    // The music as a function of refreshes since run() began.
    void setMusic(std::function<MusicTime(uint32_t)> music);
    // Runs the part to its return and records each refresh.
    void run(PartRunFunction part, int32_t endPosition, int32_t endRow);

    VirtualMachine& machine() { return *virtualMachine; }
    std::vector<RefreshRecord> records;
    PictureObserver onPicture;

private:
    static void tick();
    std::unique_ptr<VirtualMachine> virtualMachine;
    std::function<MusicTime(uint32_t)> music;
    uint32_t startRefresh = 0;
};

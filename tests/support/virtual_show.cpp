// Harnesses for running the show and its parts on the virtual machine.
#include "support/virtual_show.h"

#include <memory>

#include "base/random.h"
#include "display/frame.h"
#include "display/vbe.h"
#include "platform/video.h"
#include "platform/virtual/picture_hash.h"
#include "runner/assets.h"
#include "runner/music_clock.h"
#include "runner/show.h"

namespace {

// Takes the globals as they are at the moment of the call, together with the hash of the picture
// just read back.
RefreshRecord recordOf(uint32_t refresh, const uint32_t* picture) {
    return RefreshRecord{refresh, runningPart, refreshCount.load(), musicPosition.load(), musicRow.load(),
                         hashPicture(picture)};
}

// The only way for tick to reach its harness, because tick is passed to the timer as a plain
// static function. run sets it; the destructor clears it.
PartHarness* activeHarness = nullptr;

}  // namespace

ShowRun runShowVirtually(const std::vector<std::string>& args, VirtualMachineOptions options,
                         PictureObserver observer) {
    VirtualMachine machine(std::move(options));
    ShowRun run;
    // One buffer is reused for every refresh. The lambda captures run, picture and observer by
    // reference, so it must not outlive this call.
    std::vector<uint32_t> picture(displayWidth * displayHeight);
    machine.onRefresh = [&](uint32_t refresh, const DisplayMemory&) {
        displayPicture(picture.data());
        run.refreshes.push_back(recordOf(refresh, picture.data()));
        if (observer) observer(refresh, picture.data());
    };
    installMachine(&machine);
    // runShow expects a program name in argv[0].
    std::vector<const char*> argv{"demo"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    run.status = runShow(static_cast<int>(argv.size()), argv.data());
    run.output = machine.output();
    run.errors = machine.errors();
    return run;
}

std::function<MusicTime(uint32_t)> musicFrom(int32_t position, int32_t row) {
    return [position, row](uint32_t refreshes) {
        // Rows passed: refreshes / 70.086 Hz / 0.12 s.
        int64_t rows = int64_t{refreshes} * 100000 / 841032 + position * 64 + row;
        return MusicTime{static_cast<int32_t>(rows / 64), static_cast<int32_t>(rows % 64)};
    };
}

PartHarness::PartHarness(VirtualMachineOptions options, int bits)
    : virtualMachine(std::make_unique<VirtualMachine>(std::move(options))) {
    installMachine(virtualMachine.get());
    // These screen globals are set before loadAssets and before a mode is opened.
    screenWidth = 320;
    screenHeight = 200;
    screenBytesPerPixel = 4;
    screenBits = bits;
    randomState = 1;
    refreshCount = 0;
    musicPosition = 0;
    musicRow = 0;
    // The slots are cleared so that loadAssets starts from empty.
    for (void*& slot : assets) slot = nullptr;
    loadAssets();
    if (bits == 32) {
        openLinearMode(320, 200, 32);
    } else {
        setVgaMode13();
        // This palette write starts at index 0. The DAC index advances with each entry, so the
        // loop fills entries 0 to 191 with a grey ramp from 0 to 63. Each level is repeated over
        // three consecutive entries.
        writeVgaPort(0x3C8, 0);
        for (int j = 0; j < 192; ++j) {
            for (int c = 0; c < 3; ++c) writeVgaPort(0x3C9, static_cast<uint8_t>(j / 3));
        }
    }
    virtualMachine->onRefresh = [this](uint32_t refresh, const DisplayMemory&) {
        std::vector<uint32_t> picture(displayWidth * displayHeight);
        displayPicture(picture.data());
        records.push_back(recordOf(refresh, picture.data()));
        if (onPicture) onPicture(refresh, picture.data());
    };
    music = musicFrom(0, 0);
}

PartHarness::~PartHarness() {
    // The timer is stopped first so that tick cannot fire through activeHarness while the harness
    // is being torn down.
    virtualMachine->stopRefreshTimer();
    if (activeHarness == this) activeHarness = nullptr;
    restoreTextMode();
    freeAssets();
}

void PartHarness::setMusic(std::function<MusicTime(uint32_t)> script) {
    music = std::move(script);
}

void PartHarness::tick() {
    PartHarness& self = *activeHarness;
    refreshCount.fetch_add(1);
    // The script is given refreshes counted from startRefresh, not the machine's total.
    MusicTime now = self.music(self.virtualMachine->refreshes() - self.startRefresh);
    musicPosition = now.position;
    musicRow = now.row;
}

void PartHarness::run(PartRunFunction part, int32_t endPosition, int32_t endRow) {
    activeHarness = this;
    // The starting time is applied before the timer starts, so the part reads the script's first
    // value even before the first tick.
    startRefresh = virtualMachine->refreshes();
    MusicTime now = music(0);
    musicPosition = now.position;
    musicRow = now.row;
    virtualMachine->startRefreshTimer(&PartHarness::tick);
    part(endPosition, endRow);
    virtualMachine->stopRefreshTimer();
}

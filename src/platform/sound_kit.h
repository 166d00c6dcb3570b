// The sound kit the show plays its music with: start-up, card detection or
// the setup dialog, refresh-rate measurement, module loading and playback,
// the play status, a timer callback once per display refresh, and error
// codes with message texts. Every operation answers true or false; on false
// the kit keeps an error code for soundLastError.
#pragma once

#include <cstdint>

class ModulePlayer;

struct PlayStatus {
    int32_t position;
    int32_t pattern;
    int32_t row;
    int32_t syncValue;
};

using SoundModule = ModulePlayer*;
using RefreshCallback = void (*)();

// Error codes of the kit.
enum SoundError : int {
    soundOk = 0,
    soundErrorNotStarted,
    soundErrorNotInitialised,
    soundErrorOutputFailed,
    soundErrorFileOpen,
    soundErrorInvalidModule,
    soundErrorNotPlaying,
    soundErrorBadModule,
    soundErrorTimer,
    soundErrorFileTooLarge,
    soundErrorCount
};

// The position reported once the module has played to its end: past every
// end mark of the show, so that no part waits for a position never reached.
constexpr int32_t soundPositionAfterEnd = 0x7FFF;

bool soundStartUp();
bool soundDetectCard();
bool soundSetupDialog();
// Display refresh in milli-hertz; 0 when it cannot be measured.
int32_t soundMeasureRefreshRate();
bool soundInit();
SoundModule soundLoadModule(const char* fileName);
bool soundSetRefreshCallbacks(int32_t milliHertz, bool displaySync, RefreshCallback first,
                              RefreshCallback second, RefreshCallback third);
bool soundPlayModule(SoundModule module, int extraChannels);
bool soundGetPlayStatus(PlayStatus* status);
bool soundStopModule(SoundModule module);
bool soundFreeModule(SoundModule module);
bool soundRemoveRefreshCallbacks();
bool soundClose();
int soundLastError();
const char* soundErrorMessage(int code);

// Machine-side: forget all kit state (a fresh program start).
void resetSoundKit();

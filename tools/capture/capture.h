// The capture tool: drives the show on the virtual machine as fast as it can
// and writes what it showed and played (video, PNG frames, WAV, trace).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/virtual/virtual_machine.h"

struct CaptureOptions {
    std::string videoPath;   // --out: .mp4 or .mkv through ffmpeg
    int videoLines = -1;     // --size: 0 native, 960, 1080, 2160; -1 the container's default
    std::string framesDir;   // --frames: one PNG per refresh
    uint32_t from = 0;       // --from
    uint32_t to = UINT32_MAX;  // --to
    uint32_t every = 1;      // --every
    std::string wavPath;     // --wav
    std::string tracePath;   // --trace
    std::vector<ScriptedKey> keys;  // --keys, --until
    bool noVbe = false;      // --no-vbe
    bool noSoundCard = false;  // --no-sound-card
    bool noRefreshRate = false;  // --no-refresh-rate
    std::vector<std::string> showArgs;  // after --
    bool progress = false;   // the progress line (the program: when standard error is a terminal)
};

// Parses the command line; an error text when it is not understood.
std::optional<CaptureOptions> parseCaptureOptions(int argc, const char* const* argv, std::string& error);
// Parses a key list "REFRESH:KEY,..." into scripted keys.
bool parseKeyList(const std::string& list, std::vector<ScriptedKey>& keys, std::string& error);

// Runs the show with the options; returns the show's exit status (or 2 when
// an output cannot be written).
int runCapture(const CaptureOptions& options);
int runCapture(int argc, char** argv);

// A loaded tracker module and its renderer (libopenmpt), used by both
// machines: the real one feeds an audio device with it, the virtual one
// renders it sample-exactly per refresh.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/machine.h"

namespace openmpt {
class module;
}

// The error texts of ModulePlayer::load.
constexpr const char* moduleErrorOpen = "Unable to open file";
constexpr const char* moduleErrorTooLarge = "Module file too large";
constexpr const char* moduleErrorInvalid = "Invalid module file";

// No tracker's module comes near this; a larger file is refused unread.
constexpr std::size_t moduleMaxBytes = std::size_t{64} << 20;

class ModulePlayer {
public:
    // Loads a module file, found by its DOS path like the pictures (any
    // letter case, regular files only); nullptr and one of the error texts
    // above on failure.
    static std::unique_ptr<ModulePlayer> load(const std::string& path, std::string& error);
    ~ModulePlayer();

    // Output format of render(). Interpolation off means nearest sampling.
    void configure(int mixingRate, bool stereo, bool interpolation);
    int mixingRate() const { return rate; }
    int channels() const { return stereo ? 2 : 1; }

    // Renders up to frames frames of interleaved 16-bit samples; returns the
    // frames rendered. Once the module has ended it renders silence and
    // returns 0.
    std::size_t render(int16_t* out, std::size_t frames);
    bool ended() const { return finished; }

    int32_t order() const;
    int32_t pattern() const;
    int32_t row() const;
    // Order position, pattern and row playing now; once the module has
    // ended, the position past every end mark.
    HeardPosition position() const;
    double durationSeconds() const;

private:
    ModulePlayer() = default;
    std::unique_ptr<openmpt::module> module;
    int rate = 44100;
    bool stereo = true;
    bool finished = false;
};

// Frames between two position markers of a sound output: about 3 ms at
// 44.1 kHz, so the position heard is known to within a few milliseconds.
constexpr int positionMarkerFrames = 128;

// Renders frames of the player into out in pieces of positionMarkerFrames,
// calling mark(sample, position) with the position at the start of each
// piece (first is the sample number of out's first frame), and once more
// where the module ends within a piece.
template <typename Mark>
void renderMarked(ModulePlayer& player, int16_t* out, std::size_t frames, int64_t first, Mark mark) {
    const auto channels = static_cast<std::size_t>(player.channels());
    for (std::size_t done = 0; done < frames; done += positionMarkerFrames) {
        const std::size_t piece = std::min<std::size_t>(positionMarkerFrames, frames - done);
        const int64_t at = first + static_cast<int64_t>(done);
        mark(at, player.position());
        const bool wasPlaying = !player.ended();
        const std::size_t rendered = player.render(out + done * channels, piece);
        if (wasPlaying && rendered < piece) mark(at + static_cast<int64_t>(rendered), player.position());
    }
}

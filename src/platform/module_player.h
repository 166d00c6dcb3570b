// A loaded tracker module and its renderer (libopenmpt), used by both
// machines: the real one feeds an audio device with it, the virtual one
// renders it sample-exactly per refresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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
    double durationSeconds() const;

private:
    ModulePlayer() = default;
    std::unique_ptr<openmpt::module> module;
    int rate = 44100;
    bool stereo = true;
    bool finished = false;
};

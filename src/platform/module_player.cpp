// libopenmpt behind ModulePlayer: dither off, no looping, so the same module
// always renders the same samples.
#include "platform/module_player.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>

#include "platform/dos_files.h"
#include "platform/sound_kit.h"

std::unique_ptr<ModulePlayer> ModulePlayer::load(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    // Any failure leaves bytes empty; a missing file and a read error share one message.
    switch (readDosFile(path, moduleMaxBytes, bytes)) {
    case DosRead::ok:
        break;
    case DosRead::tooLarge:
        error = moduleErrorTooLarge;
        return nullptr;
    case DosRead::notFound:
    case DosRead::failed:
        error = moduleErrorOpen;
        return nullptr;
    }
    std::unique_ptr<ModulePlayer> player(new ModulePlayer);
    try {
        // The module constructor throws on bytes it cannot load; returning nullptr then frees the
        // half-built player.
        player->module = std::make_unique<openmpt::module>(bytes);
        // A repeat count of 0 plays the module once, so rendering ends and finished can become
        // true.
        player->module->set_repeat_count(0);
        player->module->ctl_set_integer("dither", 0);
    } catch (const std::exception&) {
        error = moduleErrorInvalid;
        return nullptr;
    }
    // A loaded player renders at 44100 Hz in stereo with interpolation until configure is called
    // again.
    player->configure(44100, true, true);
    return player;
}

ModulePlayer::~ModulePlayer() = default;

void ModulePlayer::configure(int mixingRate, bool stereoOutput, bool interpolation) {
    rate = mixingRate;
    stereo = stereoOutput;
    // In libopenmpt, filter length 0 means its default filter and 1 means nearest sampling.
    module->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, interpolation ? 0 : 1);
}

std::size_t ModulePlayer::render(int16_t* out, std::size_t frames) {
    std::size_t done = 0;
    if (!finished) {
        // libopenmpt renders at most a bounded count per call; loop until the
        // request is met or the module ends.
        while (done < frames) {
            // Stereo output is interleaved, so done frames fill 2 * done samples.
            std::size_t n = stereo ? module->read_interleaved_stereo(rate, frames - done, out + 2 * done)
                                   : module->read(rate, frames - done, out + done);
            // A zero count marks the module's end; every later call renders nothing.
            if (n == 0) {
                finished = true;
                break;
            }
            done += n;
        }
    }
    // Pads the remainder with silence: 100 of 128 stereo frames leave samples 200..255 zeroed.
    std::fill(out + done * channels(), out + frames * channels(), int16_t{0});
    return done;
}

int32_t ModulePlayer::order() const { return module->get_current_order(); }
int32_t ModulePlayer::pattern() const { return module->get_current_pattern(); }
int32_t ModulePlayer::row() const { return module->get_current_row(); }

HeardPosition ModulePlayer::position() const {
    // After the end, a position past every end mark stops any part waiting for its mark.
    if (finished) return {soundPositionAfterEnd, 0, 0};
    return {order(), pattern(), row()};
}
double ModulePlayer::durationSeconds() const { return module->get_duration_seconds(); }

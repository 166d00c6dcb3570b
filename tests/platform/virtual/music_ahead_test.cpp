// The virtual machine with its music rendered ahead on a thread of its own
// against the machine rendering at each frame boundary: the same samples per
// refresh and the same heard position after every boundary, for stereo and
// mono at two rates, a module started after some refreshes, stopped half
// way, and played past its end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/module_player.h"
#include "platform/sound_kit.h"
#include "platform/virtual/virtual_machine.h"
#include "support/test_module.h"

namespace {

struct MusicRun {
    SoundSettings settings;
    uint32_t startAt;  // refreshes passed before the module starts
    uint32_t stopAt;   // refresh at which it stops (0: never)
    uint32_t refreshes;
};

struct Heard {
    std::vector<std::vector<int16_t>> audio;  // per refresh
    std::vector<HeardPosition> positions;     // after each boundary
};

Heard play(const std::string& path, const MusicRun& run, bool ahead) {
    VirtualMachineOptions options;
    options.musicAhead = ahead;
    VirtualMachine machine(options);
    Heard heard;
    machine.onAudio = [&](const int16_t* samples, std::size_t frames, int channels) {
        heard.audio.emplace_back(samples, samples + frames * static_cast<std::size_t>(channels));
    };
    std::string error;
    std::unique_ptr<ModulePlayer> player = ModulePlayer::load(path, error);
    EXPECT_NE(player, nullptr) << error;
    if (!player) return heard;
    player->configure(run.settings.mixingRate, run.settings.stereo, run.settings.interpolation);
    EXPECT_TRUE(machine.openAudio(run.settings, error));
    for (uint32_t n = 0; n < run.refreshes; ++n) {
        if (n == run.startAt) machine.startPlayer(player.get());
        if (n == run.stopAt && run.stopAt != 0) machine.stopPlayer();
        machine.frameBoundary();
        heard.positions.push_back(machine.heardPosition());
    }
    machine.stopPlayer();
    return heard;
}

bool samePosition(const HeardPosition& a, const HeardPosition& b) {
    return a.position == b.position && a.pattern == b.pattern && a.row == b.row;
}

TEST(MusicAhead, SameSamplesAndPositionsAsRenderingAtEachBoundary) {
    char name[] = "/tmp/music_ahead_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    const std::string path = folder + "/tune.xm";
    // Two orders of 16 rows: about 3.8 s, 270 refreshes.
    ASSERT_TRUE(writeTestModule(path, 2, 16));
    const MusicRun runs[] = {
        {SoundSettings{0, 44100, true, true}, 0, 0, 320},     // past the module's end
        {SoundSettings{0, 22050, false, false}, 37, 0, 330},  // started later, mono
        {SoundSettings{0, 44100, true, true}, 5, 150, 200},   // stopped half way
        {SoundSettings{0, 48000, false, true}, 1, 0, 60},     // still playing at the end
    };
    for (const MusicRun& run : runs) {
        SCOPED_TRACE(testing::Message() << run.settings.mixingRate << " Hz, start " << run.startAt << ", stop "
                                        << run.stopAt);
        const Heard plain = play(path, run, false);
        const Heard ahead = play(path, run, true);
        ASSERT_EQ(plain.audio.size(), run.refreshes);
        ASSERT_EQ(ahead.audio.size(), plain.audio.size());
        for (std::size_t n = 0; n < plain.audio.size(); ++n) {
            ASSERT_EQ(ahead.audio[n], plain.audio[n]) << "refresh " << n;
            ASSERT_TRUE(samePosition(ahead.positions[n], plain.positions[n])) << "refresh " << n;
        }
        // The runs did hear music, and the long one its end.
        bool sound = false;
        for (const auto& samples : plain.audio) {
            for (int16_t s : samples) sound = sound || s != 0;
        }
        EXPECT_TRUE(sound);
        if (run.refreshes == 320) {
            EXPECT_EQ(plain.positions.back().position, soundPositionAfterEnd);
        }
    }
    std::remove(path.c_str());
    rmdir(folder.c_str());
}

}  // namespace

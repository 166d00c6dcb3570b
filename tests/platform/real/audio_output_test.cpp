// The sound output of the real machine: "No sound" renders the module in
// step with the refresh clock, and with SDL's disk driver the position the
// play status reports is the one heard in the written audio.
#include "platform/real/audio_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/module_player.h"
#include "platform/real/real_machine.h"
#include "support/test_module.h"
#include "platform/sound_kit.h"

namespace {

std::string temporaryFolder() {
    char folder[] = "/tmp/audio_output_XXXXXX";
    return mkdtemp(folder) != nullptr ? folder : "";
}

std::unique_ptr<ModulePlayer> loadPlayer(const std::string& path) {
    std::string error;
    std::unique_ptr<ModulePlayer> player = ModulePlayer::load(path, error);
    EXPECT_NE(player, nullptr) << error;
    return player;
}

TEST(AudioOutput, NoSoundRendersTheModuleInStepWithTheRefreshes) {
    std::string folder = temporaryFolder();
    std::string module = folder + "/tiny.xm";
    ASSERT_TRUE(writeTestModule(module, 2, 16));  // 32 rows, 3.84 s
    std::unique_ptr<ModulePlayer> played = loadPlayer(module);
    std::unique_ptr<ModulePlayer> reference = loadPlayer(module);
    ASSERT_TRUE(played && reference);

    AudioOutput output;  // no device opened
    EXPECT_EQ(output.heard().position, 0);
    output.startPlayer(played.get(), 1000);
    // 1 s of refreshes, one call per refresh as the timer makes them.
    for (uint32_t n = 1001; n <= 1071; ++n) output.refresh(n);
    // 71 refreshes at 70.086 Hz: 71 x 44100 x 1000 / 70086 frames.
    const std::size_t frames = 71ull * 44100 * 1000 / 70086;
    std::vector<int16_t> scratch(frames * 2);
    EXPECT_EQ(reference->render(scratch.data(), frames), frames);
    HeardPosition heard = output.heard();
    EXPECT_EQ(heard.position, reference->order());
    EXPECT_EQ(heard.row, reference->row());
    EXPECT_EQ(heard.row, 8);  // 1.0 s at 0.12 s a row

    // Past the end of the module the position is past every end mark.
    for (uint32_t n = 1072; n <= 1400; ++n) output.refresh(n);
    EXPECT_EQ(output.heard().position, soundPositionAfterEnd);
    output.stopPlayer();
    EXPECT_EQ(output.heard().position, 0);
    std::remove(module.c_str());
    rmdir(folder.c_str());
}

// ---- the sync measurement -------------------------------------------------

struct BlockRecord {
    int64_t time;
    int64_t first;
    int frames;
};

struct StatusRecord {
    int64_t time;
    int32_t position;
    int32_t row;
};

std::mutex recordMutex;
std::vector<BlockRecord> blockRecords;
std::vector<StatusRecord> statusRecords;

void recordStatus() {
    int64_t before = steadyNanoseconds();
    PlayStatus status{};
    if (!soundGetPlayStatus(&status)) return;
    int64_t after = steadyNanoseconds();
    // A query that took long (the thread was held up) has no sure moment.
    if (after - before > 2000000) return;
    std::lock_guard<std::mutex> guard(recordMutex);
    statusRecords.push_back({before + (after - before) / 2, status.position, status.row});
}

// Lets the sound setup dialog read the given keys from standard input.
class StandardInputKeys {
public:
    explicit StandardInputKeys(const std::string& keys) {
        saved = dup(0);
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        if (write(pipeEnds[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return;
        close(pipeEnds[1]);
        dup2(pipeEnds[0], 0);
        close(pipeEnds[0]);
    }
    ~StandardInputKeys() {
        dup2(saved, 0);
        close(saved);
    }

private:
    int saved = -1;
};

// The row of every stretch of the module, rendered on its own in steps of
// a few frames: rowStart[k] is the first frame of the k-th row played.
struct RowTimeline {
    std::vector<int64_t> start;
    std::vector<int32_t> key;  // position x 64 + row
    int64_t keyAt(int64_t frame) const {
        auto it = std::upper_bound(start.begin(), start.end(), frame);
        return it == start.begin() ? -1 : key[static_cast<std::size_t>(it - start.begin()) - 1];
    }
};

TEST(AudioOutputSync, PlayStatusReportsTheRowHeardInTheWrittenAudio) {
    std::string folder = temporaryFolder();
    std::string written = folder + "/heard.raw";
    std::string module = std::string(SHOW_DIR) + "/zumtrack.xm";
    if (access(module.c_str(), R_OK) != 0) {
        module = folder + "/tiny.xm";
        ASSERT_TRUE(writeTestModule(module, 33, 16));  // 528 rows, 63 s
    }
    // Half a minute: some 2000 reports, enough for a 99th percentile. The
    // test runs alone (RUN_SERIAL), so the timing is the machine's own.
    const double measuredSeconds = 30.0;

    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", written.c_str(), 1);
    {
        RealMachine machine(false);
        installMachine(&machine);
        // The disk driver is no sound card ...
        EXPECT_TRUE(machine.audioDevices().empty());
        ASSERT_EQ(machine.audioOutputs().size(), 1u);
        machine.audio().onBlock = [](const AudioBlock& block) {
            std::lock_guard<std::mutex> guard(recordMutex);
            blockRecords.push_back({block.time, block.firstSample, block.frames});
        };
        ASSERT_TRUE(soundStartUp());
        EXPECT_FALSE(soundDetectCard());
        {
            // ... but can be chosen in the dialog: Enter takes the first output.
            StandardInputKeys keys("\r");
            ASSERT_TRUE(soundSetupDialog());
        }
        ASSERT_TRUE(soundInit());
        SoundModule music = soundLoadModule(module.c_str());
        ASSERT_NE(music, nullptr);
        ASSERT_TRUE(soundSetRefreshCallbacks(displayRefreshMilliHertz, true, recordStatus, nullptr, nullptr));
        ASSERT_TRUE(soundPlayModule(music, 0));
        std::this_thread::sleep_for(std::chrono::duration<double>(measuredSeconds + 0.5));
        ASSERT_TRUE(soundStopModule(music));
        ASSERT_TRUE(soundRemoveRefreshCallbacks());
        ASSERT_TRUE(soundFreeModule(music));
        ASSERT_TRUE(soundClose());
        machine.audio().onBlock = nullptr;
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream file(written, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> audio(bytes.size() / 2);
    std::memcpy(audio.data(), bytes.data(), audio.size() * 2);
    const int64_t writtenFrames = static_cast<int64_t>(audio.size() / 2);
    ASSERT_GT(writtenFrames, static_cast<int64_t>((measuredSeconds - 5.0) * 44100));

    // The module rendered on its own: in pieces of 128 frames as the machine
    // renders it (libopenmpt's output depends a little on the piece size),
    // and in pieces of 16 frames for the row of every moment.
    std::unique_ptr<ModulePlayer> reference = loadPlayer(module);
    std::unique_ptr<ModulePlayer> rows = loadPlayer(module);
    ASSERT_TRUE(reference && rows);
    std::vector<int16_t> alone(static_cast<std::size_t>(writtenFrames / 128 + 1) * 256);
    for (std::size_t at = 0; at < alone.size(); at += 256) reference->render(alone.data() + at, 128);
    RowTimeline timeline;
    {
        std::vector<int16_t> piece(32);
        for (int64_t frame = 0; frame < writtenFrames && !rows->ended(); frame += 16) {
            rows->render(piece.data(), 16);
            int32_t key = rows->ended() ? INT32_MAX : rows->order() * 64 + rows->row();
            if (timeline.key.empty() || timeline.key.back() != key) {
                timeline.start.push_back(frame);
                timeline.key.push_back(key);
            }
        }
    }

    // The disk driver also writes a block of silence for every turn its
    // thread takes before the device is unpaused, blocks no one asked us
    // for. How many depends on thread start-up, so the file's frame for a
    // block's first sample is that sample plus the frames written before the
    // first block we filled: everything written less everything we filled.
    ASSERT_FALSE(blockRecords.empty());
    const int64_t filledFrames = blockRecords.back().first + blockRecords.back().frames;
    const int64_t writtenBefore = writtenFrames - filledFrames;
    ASSERT_GE(writtenBefore, 0);
    ASSERT_EQ(writtenBefore % blockRecords.front().frames, 0) << "the driver writes whole blocks";

    // Where the music begins in the written audio: at the start of a block,
    // matched over its first second of sound (a quiet start alone would
    // match the silence before it too).
    auto firstSound = std::find_if(alone.begin(), alone.end(), [](int16_t sample) { return sample != 0; });
    ASSERT_NE(firstSound, alone.end());
    const auto matched = static_cast<int64_t>(firstSound - alone.begin()) / 2 + 44100;
    int64_t musicStart = -1;
    for (const BlockRecord& block : blockRecords) {
        if (writtenBefore + block.first + matched > writtenFrames) break;
        if (std::equal(alone.begin(), alone.begin() + matched * 2, audio.begin() + (writtenBefore + block.first) * 2)) {
            musicStart = block.first;
            break;
        }
    }
    ASSERT_GE(musicStart, 0) << "the module's audio is not in the written file";
    // Everything written while it played is the module, sample for sample.
    const auto measuredFrames = static_cast<int64_t>(measuredSeconds * 44100);
    int64_t compared = std::min<int64_t>(
        {writtenFrames - writtenBefore - musicStart, measuredFrames, static_cast<int64_t>(alone.size() / 2)});
    auto differ =
        std::mismatch(alone.begin(), alone.begin() + compared * 2, audio.begin() + (writtenBefore + musicStart) * 2);
    EXPECT_EQ(differ.first - alone.begin(), compared * 2) << "written audio differs from the module from frame "
                                                          << (differ.first - alone.begin()) / 2 << " of " << compared;

    // Each report against the row heard at its moment: the disk driver hears
    // a block from the moment it asks for it, at the mixing rate.
    std::vector<double> offsets;
    std::size_t exact = 0;
    std::size_t block = 0;
    for (const StatusRecord& status : statusRecords) {
        while (block + 1 < blockRecords.size() && blockRecords[block + 1].time <= status.time) ++block;
        const BlockRecord& b = blockRecords[block];
        if (b.time > status.time) continue;
        int64_t heardFrame = b.first + (status.time - b.time) * 44100 / 1000000000;
        heardFrame = std::min<int64_t>(heardFrame, b.first + b.frames - 1) - musicStart;
        if (heardFrame < 44100 || heardFrame > measuredFrames - 44100) continue;
        int32_t reported = status.position * 64 + status.row;
        if (timeline.keyAt(heardFrame) == reported) {
            offsets.push_back(0.0);
            ++exact;
            continue;
        }
        // How far the reported row is from the frame heard, in milliseconds:
        // positive when the report runs ahead of the sound.
        double best = 1e9;
        for (std::size_t k = 0; k < timeline.key.size(); ++k) {
            if (timeline.key[k] != reported) continue;
            int64_t begin = timeline.start[k];
            int64_t end = k + 1 < timeline.start.size() ? timeline.start[k + 1] : begin;
            double distance = heardFrame < begin ? double(begin - heardFrame) : -double(heardFrame - end + 1);
            if (std::abs(distance) < std::abs(best)) best = distance;
        }
        offsets.push_back(-best * 1000.0 / 44100.0);
    }
    // About 28 s of refreshes at 70 a second.
    ASSERT_GT(offsets.size(), static_cast<std::size_t>((measuredSeconds - 4.0) * 60.0));
    double sumAbs = 0;
    double worst = 0;
    double signedSum = 0;
    for (double offset : offsets) {
        sumAbs += std::abs(offset);
        signedSum += offset;
        worst = std::max(worst, std::abs(offset));
    }
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
    double p99 = std::abs(sorted[sorted.size() * 99 / 100]);
    std::printf("sync over %zu refreshes: %.1f%% on the heard row, mean offset %.2f ms (signed %.2f ms), "
                "99th percentile %.2f ms, worst %.2f ms\n",
                offsets.size(), 100.0 * exact / offsets.size(), sumAbs / offsets.size(), signedSum / offsets.size(),
                p99, worst);
    EXPECT_LT(sumAbs / offsets.size(), 10.0);
    EXPECT_LT(p99, 10.0);

    std::remove(written.c_str());
    if (module.rfind(folder, 0) == 0) std::remove(module.c_str());
    rmdir(folder.c_str());
}

}  // namespace

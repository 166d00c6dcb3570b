// The music the show plays is the module itself: the sound of a whole-show
// capture equals a direct render of zumtrack.xm from the moment play starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "capture.h"
#include "platform/module_player.h"

namespace {

std::vector<int16_t> readWavSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

// The first refresh drawn by part one: play started during it.
uint64_t firstRefreshOfPartOne(const std::string& tracePath) {
    std::ifstream in(tracePath);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string refresh, part;
        std::getline(fields, refresh, ',');
        std::getline(fields, part, ',');
        if (part == "0") return std::stoull(refresh);
    }
    return 0;
}

// Stereo frames the virtual machine renders by the end of refresh n.
uint64_t framesBy(uint64_t n) {
    return n * 44100 * 1000 / 70086;
}

std::unique_ptr<ModulePlayer> loadModule() {
    std::string error;
    auto player = ModulePlayer::load("zumtrack.xm", error);
    EXPECT_TRUE(player) << error;
    if (player) player->configure(44100, true, true);
    return player;
}

TEST(CaptureMusic, WholeShowSoundIsTheModuleFromPlayOn) {
    if (!std::filesystem::exists("zumtrack.xm") || !std::filesystem::exists("gfx/digi.tga")) {
        GTEST_SKIP() << "run from the generated show folder";
    }
    std::string base = "/tmp/capture-music-" + std::to_string(::getpid());
    CaptureOptions options;
    options.wavPath = base + ".wav";
    options.tracePath = base + ".csv";
    ASSERT_EQ(runCapture(options), 0);
    std::vector<int16_t> shown = readWavSamples(options.wavPath);
    uint64_t playRefresh = firstRefreshOfPartOne(options.tracePath);
    std::filesystem::remove(options.wavPath);
    std::filesystem::remove(options.tracePath);
    ASSERT_GT(playRefresh, 500u) << "play starts after the title";

    // Silence until play starts.
    size_t start = static_cast<size_t>(framesBy(playRefresh)) * 2;
    ASSERT_LT(start, shown.size());
    for (size_t i = 0; i < start; ++i) ASSERT_EQ(shown[i], 0) << "sound before play, at sample " << i;
    size_t compared = shown.size() - start;

    // The module rendered directly in the blocks the machine renders, one
    // per refresh: the same samples, bit for bit.
    auto blocks = loadModule();
    ASSERT_TRUE(blocks);
    std::vector<int16_t> direct;
    for (uint64_t n = playRefresh + 1; direct.size() < compared; ++n) {
        std::vector<int16_t> block(static_cast<size_t>(framesBy(n) - framesBy(n - 1)) * 2);
        blocks->render(block.data(), block.size() / 2);
        direct.insert(direct.end(), block.begin(), block.end());
    }
    EXPECT_TRUE(std::equal(shown.begin() + static_cast<std::ptrdiff_t>(start), shown.end(), direct.begin()));

    // Rendered in one go: libopenmpt's volume ramping depends on where the
    // blocks end, by at most one step of the 16-bit output.
    auto whole = loadModule();
    ASSERT_TRUE(whole);
    std::vector<int16_t> oneGo(compared);
    whole->render(oneGo.data(), compared / 2);
    int largest = 0;
    for (size_t i = 0; i < compared; ++i) largest = std::max(largest, std::abs(shown[start + i] - oneGo[i]));
    EXPECT_LE(largest, 1);

    // The show ends at order 24, row 62, within the module's last second.
    EXPECT_FALSE(blocks->ended());
    EXPECT_LT(whole->durationSeconds() - static_cast<double>(compared / 2) / 44100, 1.0);
}

}  // namespace

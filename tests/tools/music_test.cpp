// The generated zumtrack.xm: the same bytes on every write, and two
// independent players (libopenmpt and libxmp) reading it the same way.
#include <gtest/gtest.h>
#include <xmp.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>

#include "music/music.h"

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty vector, which
// the callers' size checks then reject.
std::vector<char> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Appends the process id so that test processes running at the same time write to different files,
// e.g. "zumtrack-a.xm.1234".
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (name + "." + std::to_string(::getpid()))).string();
}

const std::string modulePath = SHOW_DIR "/zumtrack.xm";

// Owns one libxmp context, so it is torn down even when an ASSERT leaves the test early. The
// destructor stops the player, releases the module and frees the context, in that order.
struct XmpContext {
    xmp_context context = xmp_create_context();
    ~XmpContext() {
        xmp_end_player(context);
        xmp_release_module(context);
        xmp_free_context(context);
    }
};

// Two separate writes must produce identical bytes. Both files are removed before any size or
// equality assertion runs, so a failing check leaves no temporary files behind.
TEST(MusicFile, SameBytesOnEveryWrite) {
    const std::string first = tempPath("zumtrack-a.xm");
    const std::string second = tempPath("zumtrack-b.xm");
    ASSERT_TRUE(writeMusic(first));
    ASSERT_TRUE(writeMusic(second));
    const std::vector<char> a = readFile(first);
    const std::vector<char> b = readFile(second);
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    ASSERT_GT(a.size(), 100000u);
    EXPECT_EQ(a, b);
    // The build's copy is the generator's current output.
    EXPECT_EQ(readFile(modulePath), a);
}

TEST(MusicFile, HeaderAsFastTracker2LaysItOut) {
    const std::vector<char> bytes = readFile(modulePath);
    ASSERT_GT(bytes.size(), 336u);
    // Reads a little-endian 16-bit value, low byte first. Each char is cast to uint8_t first so a
    // byte such as 0xFF is not sign-extended. For example, bytes 0x04 0x01 give 0x0104.
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<uint8_t>(bytes[at])) |
               static_cast<unsigned>(static_cast<uint8_t>(bytes[at + 1])) << 8;
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 17), "Extended Module: ");
    // The 20-byte module name fills offsets 17 to 36 after the 17-byte ID text, so this marker
    // byte sits at 37.
    EXPECT_EQ(static_cast<uint8_t>(bytes[37]), 0x1A);
    EXPECT_EQ(u16(58), 0x0104u);  // version
    EXPECT_EQ(u16(60), 276u);     // header size
    EXPECT_EQ(u16(64), 25u);      // song length
    EXPECT_EQ(u16(66), 0u);       // restart position
    EXPECT_EQ(u16(74), 1u);       // linear frequency table
    EXPECT_EQ(u16(76), 6u);       // speed
    EXPECT_EQ(u16(78), 125u);     // BPM
    // The order table begins at offset 80. Entry i must equal i, so the song plays patterns 0 to
    // 24 once each, in sequence.
    for (std::size_t i = 0; i < 25; ++i) EXPECT_EQ(static_cast<uint8_t>(bytes[80 + i]), i) << "order " << i;
    // Small enough to ship: short samples with loops.
    EXPECT_LT(bytes.size(), 560u * 1024u);
}

TEST(MusicFile, LibopenmptReadsItWithoutComplaint) {
    const std::vector<char> bytes = readFile(modulePath);
    std::ostringstream log;
    // libopenmpt writes its load messages into this stream, and the test requires it to stay
    // empty.
    openmpt::module module(bytes, log);
    EXPECT_EQ(module.get_num_orders(), 25);
    EXPECT_EQ(module.get_num_subsongs(), 1);
    EXPECT_EQ(module.get_num_channels(), 20);
    EXPECT_EQ(module.get_num_instruments(), 20);
    EXPECT_NEAR(module.get_duration_seconds(), 192.0, 0.05);
    EXPECT_EQ(module.get_metadata("type"), "xm");
    const std::string warnings = module.get_metadata("warnings");
    EXPECT_TRUE(warnings.empty()) << warnings;
    EXPECT_TRUE(log.str().empty()) << log.str();
    for (int pattern = 0; pattern < module.get_num_patterns(); ++pattern) {
        EXPECT_EQ(module.get_pattern_num_rows(pattern), 64) << "pattern " << pattern;
    }
}

TEST(MusicFile, LibxmpReadsTheSameSongAndLength) {
    XmpContext xmp;
    ASSERT_EQ(xmp_load_module(xmp.context, modulePath.c_str()), 0);
    xmp_module_info info{};
    xmp_get_module_info(xmp.context, &info);
    ASSERT_NE(info.mod, nullptr);
    EXPECT_EQ(info.mod->len, 25);
    EXPECT_EQ(info.mod->chn, 20);
    EXPECT_EQ(info.mod->ins, 20);
    EXPECT_EQ(info.mod->spd, 6);
    EXPECT_EQ(info.mod->bpm, 125);
    EXPECT_NE(std::string(info.mod->type).find("XM"), std::string::npos) << info.mod->type;
    ASSERT_GE(info.num_sequences, 1);

    const std::vector<char> bytes = readFile(modulePath);
    openmpt::module module(bytes);
    const double openmptSeconds = module.get_duration_seconds();
    // libxmp reports the duration in milliseconds. The tolerance is 1% of libopenmpt's figure,
    // e.g. ±1.92 s for 192 s.
    const double xmpSeconds = info.seq_data[0].duration / 1000.0;
    EXPECT_NEAR(xmpSeconds, openmptSeconds, openmptSeconds * 0.01);
}

TEST(MusicFile, LibxmpPlaysToTheEndOfOrder24AndStops) {
    XmpContext xmp;
    ASSERT_EQ(xmp_load_module(xmp.context, modulePath.c_str()), 0);
    ASSERT_EQ(xmp_start_player(xmp.context, 44100, 0), 0);
    xmp_frame_info frame{};
    double seconds = 0.0;
    int lastOrder = -1, lastRow = -1;
    // Each call advances the player by one tick, and frame_time is in microseconds. Once
    // loop_count turns positive the song has wrapped, so that frame is not counted and
    // lastOrder/lastRow keep the song's real end. The 400 s limit stops a module that never ends.
    while (xmp_play_frame(xmp.context) == 0) {
        xmp_get_frame_info(xmp.context, &frame);
        if (frame.loop_count > 0) break;
        seconds += frame.frame_time / 1e6;
        lastOrder = frame.pos;
        lastRow = frame.row;
        ASSERT_LT(seconds, 400.0) << "playback does not end";
    }
    EXPECT_EQ(lastOrder, 24);
    EXPECT_EQ(lastRow, 63);
    EXPECT_NEAR(seconds, 192.0, 192.0 * 0.01);
}

TEST(MusicFile, LibxmpPlaysItWithoutClipping) {
    // libxmp mixes this module about 2.5 dB hotter than libopenmpt; even
    // there no sample reaches full scale.
    XmpContext xmp;
    ASSERT_EQ(xmp_load_module(xmp.context, modulePath.c_str()), 0);
    ASSERT_EQ(xmp_start_player(xmp.context, 44100, 0), 0);
    std::vector<int16_t> block(4096);
    int peak = 0;
    long clipped = 0;
    long frames = 0;
    // The size is in bytes: 4096 int16 values make 8192 bytes. That is 2048 interleaved stereo
    // frames per block. Passing loop 1 makes the call return nonzero instead of playing the song a
    // second time.
    while (xmp_play_buffer(xmp.context, block.data(), static_cast<int>(block.size() * 2), 1) == 0) {
        for (int16_t v : block) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            // Both ±32767 count as full scale, so a sample at either rail counts as clipped.
            if (v >= 32767 || v <= -32767) ++clipped;
        }
        frames += static_cast<long>(block.size() / 2);
        ASSERT_LT(frames, 400L * 44100) << "playback does not end";
    }
    EXPECT_EQ(clipped, 0);
    EXPECT_LT(peak, 32000);
    EXPECT_GT(peak, 16000) << "far too quiet";
}

}  // namespace

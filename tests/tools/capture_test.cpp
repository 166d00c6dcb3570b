// The capture tool: options, and its outputs on a short module (trace, PNG
// frames, WAV, video).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <algorithm>
#include <cstring>

#include "capture.h"
#include "capture_outputs.h"
#include "platform/virtual/picture_hash.h"
#include "support/show_folder.h"

namespace fs = std::filesystem;

namespace {

// The program name is prepended as argv[0], as on a real command line; the pointers stay valid
// while args lives through the call.
std::optional<CaptureOptions> parse(std::vector<std::string> args, std::string& error) {
    std::vector<const char*> argv{"demo-capture"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    return parseCaptureOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(CaptureOptions, KeysAndSwitches) {
    std::string error;
    // Keys are refresh:name pairs separated by commas, and in "10:," the comma after the colon is
    // itself the key. Everything after "--" passes through to the show.
    auto options = parse({"--keys", "5:+,7:esc,9:left,10:,,11:f1", "--until", "99", "--no-vbe", "--frames", "out",
                          "--from", "3", "--to", "8", "--every", "2", "--", "-s", "-jamaikanbong"},
                         error);
    ASSERT_TRUE(options) << error;
    std::vector<std::pair<uint32_t, int>> keys;
    for (const ScriptedKey& key : options->keys) keys.emplace_back(key.refresh, key.code);
    EXPECT_EQ(keys, (std::vector<std::pair<uint32_t, int>>{
                        {5, '+'}, {7, 27}, {9, 0}, {9, 75}, {10, ','}, {11, 0}, {11, 59}, {99, 27}}));
    EXPECT_TRUE(options->noVbe);
    // Switches that are not given stay false.
    EXPECT_FALSE(options->noSoundCard);
    EXPECT_FALSE(options->noRefreshRate);
    EXPECT_EQ(options->framesDir, "out");
    EXPECT_EQ(options->from, 3u);
    EXPECT_EQ(options->to, 8u);
    EXPECT_EQ(options->every, 2u);
    EXPECT_EQ(options->showArgs, (std::vector<std::string>{"-s", "-jamaikanbong"}));
}

TEST(CaptureOptions, RefusesWhatItDoesNotUnderstand) {
    // In order: an unknown option, a key without its name, a non-numeric refresh, an unknown key
    // name, a step of zero, a negative number, the .avi container, a missing value, a word, a
    // leading sign, a leading space, trailing letters, a value one past 32 bits, and from after
    // to. Each must fail with a message.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--keys", "5"}, {"--keys", "x:a"}, {"--keys", "5:home"}, {"--every", "0"},
        {"--until", "-1"}, {"--out", "film.avi"}, {"--wav"}, {"--from", "ten"}, {"--from", "+5"},
        {"--to", " 5"}, {"--every", "5x"}, {"--from", "4294967296"}, {"--from", "9", "--to", "8"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// Reads the whole file without line endings; a file that cannot be opened gives an empty vector.
std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class CaptureRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!generatedPicturesExist()) GTEST_SKIP() << "the build has not generated the pictures";
        // The process id in the name keeps test processes running side by side from sharing a
        // folder.
        outputs = fs::temp_directory_path() / ("capture-test-" + std::to_string(::getpid()));
        fs::create_directories(outputs);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing.
        fs::remove_all(outputs, ignored);
    }
    int capture(std::vector<std::string> args) {
        std::string error;
        auto options = parse(std::move(args), error);
        EXPECT_TRUE(options) << error;
        // A parse failure is recorded as a test failure, and -1 makes the caller's check for 0
        // fail as well.
        return options ? runCapture(*options) : -1;
    }
    fs::path outputs;
};

TEST_F(CaptureRun, TraceIsRepeatableAndFramesMatchIt) {
    TemporaryShowFolder folder(2);
    std::string trace1 = (outputs / "one.csv").string();
    std::string trace2 = (outputs / "two.csv").string();
    std::string frames = (outputs / "frames").string();
    std::string wav = (outputs / "sound.wav").string();
    ASSERT_EQ(capture({"--trace", trace1, "--frames", frames, "--from", "100", "--to", "110", "--every", "5",
                       "--wav", wav}),
              0);
    // The first run writes every output and the second only a trace; equal traces show the run is
    // repeatable.
    ASSERT_EQ(capture({"--trace", trace2}), 0);
    std::vector<std::string> one = lines(trace1);
    EXPECT_EQ(one, lines(trace2)) << "the same run twice gives the same trace";
    ASSERT_GT(one.size(), 600u) << "the title alone lasts about 146 ticks";
    EXPECT_EQ(one[0], "refresh,part,refreshCount,position,row,hash");
    // Refresh numbers count from 0, one row each.
    for (size_t i = 1; i < one.size(); ++i) ASSERT_EQ(one[i].rfind(std::to_string(i - 1) + ",", 0), 0u);

    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(frames)) written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    // Frames 100 to 110 every 5 include both ends and are named by a six-digit, zero-padded
    // refresh number.
    EXPECT_EQ(written, (std::vector<std::string>{"000100.png", "000105.png", "000110.png"}));

    // The WAV holds 44100 stereo frames per 70.086 refreshes, the fractions
    // carried: after n refreshes exactly n x 44100 x 1000 / 70086 frames.
    std::ifstream in(wav, std::ios::binary);
    std::array<char, 44> header{};
    in.read(header.data(), 44);
    EXPECT_EQ(std::string(header.data(), 4), "RIFF");
    uint32_t dataBytes;
    // In the 44-byte header, the data chunk's byte count sits at offset 40; at 4 bytes a frame
    // that is two channels of 2 bytes.
    std::memcpy(&dataBytes, header.data() + 40, 4);
    uint64_t refreshes = one.size() - 1;
    // Integer division drops the fraction only once, at the end: 700 refreshes give 700 x 44100 x
    // 1000 / 70086 = 440458 frames.
    uint64_t expectedFrames = refreshes * 44100 * 1000 / 70086;
    EXPECT_EQ(dataBytes % 4, 0u);
    EXPECT_EQ(dataBytes / 4, expectedFrames);
}

std::string probeVideo(const std::string& video, const std::string& entries) {
    // csv=p=0 prints the values comma-separated without the section name. The path is
    // single-quoted for the shell, and a failed popen leaves the result empty.
    std::string command = "ffprobe -v error " + entries + " -of csv=p=0 '" + video + "'";
    std::string result;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result += buffer;
        ::pclose(pipe);
    }
    while (!result.empty() && result.back() == '\n') result.pop_back();
    return result;
}

// Every size and both containers, read back with ffprobe: the stored size,
// the 4:3 display, the codecs and the show's length.
TEST_F(CaptureRun, VideoSizesAndAspectAsAsked) {
    TemporaryShowFolder folder(1);
    struct Case {
        std::string file;
        std::vector<std::string> size;
        std::string stored;  // width,height
        std::string aspect;  // sample aspect ratio,display aspect ratio
        std::string codecs;  // video, audio
    };
    // The mp4 default is 1280x960 with square pixels. The mkv default is the native 320x200,
    // stored with a 5:6 sample aspect so that 320/200 x 5/6 displays at 4:3.
    const std::vector<Case> cases = {
        {"default.mp4", {}, "1280,960", "1:1,4:3", "h264,aac"},
        {"native.mp4", {"--size", "native"}, "320,200", "5:6,4:3", "h264,aac"},
        {"hd.mp4", {"--size", "1080"}, "1440,1080", "1:1,4:3", "h264,aac"},
        {"uhd.mp4", {"--size", "2160"}, "2880,2160", "1:1,4:3", "h264,aac"},
        {"master.mkv", {}, "320,200", "5:6,4:3", "utvideo,flac"},
        {"scaled.mkv", {"--size", "960"}, "1280,960", "1:1,4:3", "utvideo,flac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string video = (outputs / c.file).string();
        std::string trace = (outputs / (c.file + ".csv")).string();
        // Escape at refresh 150 cuts the title short and ends the show.
        std::vector<std::string> args = {"--out", video, "--trace", trace, "--until", "150"};
        args.insert(args.end(), c.size.begin(), c.size.end());
        ASSERT_EQ(capture(args), 0);
        // The header row is not a refresh; the duration must be within 0.2 s of refreshes /
        // 70.086.
        double refreshes = static_cast<double>(lines(trace).size() - 1);
        double seconds = std::atof(probeVideo(video, "-show_entries format=duration").c_str());
        EXPECT_NEAR(seconds, refreshes / 70.086, 0.2);
        EXPECT_EQ(probeVideo(video, "-select_streams v -show_entries stream=width,height"), c.stored);
        EXPECT_EQ(probeVideo(video, "-select_streams v -show_entries stream=sample_aspect_ratio,display_aspect_ratio"),
                  c.aspect);
        EXPECT_EQ(probeVideo(video, "-select_streams v -show_entries stream=codec_name") + "," +
                      probeVideo(video, "-select_streams a -show_entries stream=codec_name"),
                  c.codecs);
        // 70.086 pictures a second (Matroska's millisecond clock rounds it).
        std::string rate = probeVideo(video, "-select_streams v -show_entries stream=r_frame_rate");
        size_t slash = rate.find('/');
        ASSERT_NE(slash, std::string::npos) << rate;
        // atof stops at the slash, so the first call reads the numerator and the second the
        // denominator.
        EXPECT_NEAR(std::atof(rate.c_str()) / std::atof(rate.c_str() + slash + 1), 70.086, 0.001) << rate;
        if (c.codecs == "utvideo,flac" && c.stored == "320,200") {
            // The master is lossless: its pictures hash as the trace says.
            std::vector<std::string> traced = lines(trace);
            // bgr0 is 4 bytes a pixel, and 320 x 200 = 64000 pixels make one picture.
            std::string command = "ffmpeg -v error -i '" + video + "' -f rawvideo -pix_fmt bgr0 -";
            std::FILE* pipe = ::popen(command.c_str(), "r");
            ASSERT_NE(pipe, nullptr);
            std::vector<uint32_t> picture(64000);
            size_t frames = 0;
            // frames counts from 1, matching the trace's row index, whose row frames holds refresh
            // frames - 1; the assert keeps the index inside the trace.
            while (std::fread(picture.data(), 4, 64000, pipe) == 64000) {
                ++frames;
                ASSERT_LT(frames, traced.size());
                for (uint32_t& pixel : picture) pixel &= 0x00FFFFFF;  // the unused byte
                char hash[17];
                // Sixteen lowercase hex digits, as in the trace's last column.
                std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(hashPicture(picture.data())));
                ASSERT_EQ(traced[frames].substr(traced[frames].rfind(',') + 1), hash) << "refresh " << frames - 1;
            }
            ::pclose(pipe);
            // Each traced refresh has exactly one picture.
            EXPECT_EQ(frames, traced.size() - 1);
        }
        fs::remove(video);
    }
}

TEST(CaptureOptions, SizesAndTheirDefaults) {
    struct Case {
        std::vector<std::string> args;
        int width, height;
        bool lossless;
    };
    const std::vector<Case> cases = {
        {{"--out", "a.mp4"}, 1280, 960, false},
        {{"--out", "a.mp4", "--size", "native"}, 320, 200, false},
        {{"--out", "a.mp4", "--size", "1080"}, 1440, 1080, false},
        {{"--out", "a.mp4", "--size", "2160"}, 2880, 2160, false},
        {{"--out", "a.mkv"}, 320, 200, true},
        {{"--out", "a.mkv", "--size", "960"}, 1280, 960, true},
    };
    for (const Case& c : cases) {
        std::string error;
        auto options = parse(c.args, error);
        ASSERT_TRUE(options) << error;
        // The format comes from the path's extension and the asked lines: 1080 lines give a width
        // of 1080 x 4 / 3 = 1440, and an .mkv with no size stays native and lossless.
        VideoFormat format = videoFormatOf(options->videoPath, options->videoLines);
        EXPECT_EQ(format.width, c.width);
        EXPECT_EQ(format.height, c.height);
        EXPECT_EQ(format.lossless, c.lossless);
    }
    // Only native, 960, 1080 and 2160 are taken, matched exactly; the error must name the option.
    for (const char* bad : {"720", "Native", "", "960p"}) {
        std::string error;
        EXPECT_FALSE(parse({"--out", "a.mp4", "--size", bad}, error)) << bad;
        EXPECT_NE(error.find("--size"), std::string::npos);
    }
}

}  // namespace

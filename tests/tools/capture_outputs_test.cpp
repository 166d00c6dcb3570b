// The capture tool's outputs under hostile conditions, run as a user would run
// the program: bad output paths refused before the show starts, signals
// finishing every output cleanly, a full disk stopping at the first failed
// write, and a show that ends early keeping its own status. Whatever happens,
// no half-written file and no temporary folder is left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/show_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string capturePath = std::string(BUILD_DIR) + "/demo-capture";

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string probe(const fs::path& video, const std::string& entries) {
    std::string command = "ffprobe -v error " + entries + " -of csv=p=0 '" + video.string() + "' 2>&1";
    std::string result;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) result += buffer.data();
        ::pclose(pipe);
    }
    return result;
}

// Everything left in a folder, recursively, by name.
std::vector<std::string> contents(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool anyPartial(const fs::path& folder) {
    for (const std::string& name : contents(folder)) {
        if (name.find(".partial") != std::string::npos) return true;
    }
    return false;
}

struct ToolRun {
    int status = -1;  // exit status, or 128 + signal when killed
    std::string out;
    std::string err;
};

// Runs demo-capture in the current folder (a test show folder) with its own
// TMPDIR, stdout and stderr in files. Optional: a file size limit, a PATH,
// and a signal sent once `ready` says so.
class CaptureProcess {
public:
    explicit CaptureProcess(fs::path workFolder) : work(std::move(workFolder)) {
        fs::create_directories(work / "tmp");
    }
    long fileSizeLimit = -1;  // bytes
    std::string path;          // PATH for the child, when set

    ToolRun run(const std::vector<std::string>& args, int signal = 0,
                const std::function<bool()>& ready = nullptr) {
        pid_t child = ::fork();
        if (child == 0) {
            ::setenv("TMPDIR", (work / "tmp").c_str(), 1);
            if (!path.empty()) ::setenv("PATH", path.c_str(), 1);
            if (fileSizeLimit >= 0) {
                rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            int out = ::open((work / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = ::open((work / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(err, 2);
            std::vector<char*> argv{const_cast<char*>(capturePath.c_str())};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (signal != 0) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!ready() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ::kill(child, signal);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ToolRun result;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = readAll(work / "stdout");
        result.err = readAll(work / "stderr");
        return result;
    }
    // The temporary folder the capture was given holds nothing.
    std::vector<std::string> leftInTmp() const { return contents(work / "tmp"); }

private:
    fs::path work;
};

class CaptureOutputs : public ::testing::Test {
protected:
    void SetUp() override {
        if (!generatedPicturesExist()) GTEST_SKIP() << "the build has not generated the pictures";
        if (!fs::exists(capturePath)) GTEST_SKIP() << "demo-capture is not built";
        outputs = fs::temp_directory_path() / ("capture-outputs-test-" + std::to_string(::getpid()));
        fs::remove_all(outputs);
        fs::create_directories(outputs / "out");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(outputs, ignored);
    }
    std::string out(const std::string& name) const { return (outputs / "out" / name).string(); }
    fs::path outputs;
};

TEST_F(CaptureOutputs, BadOutputsAreRefusedBeforeTheShowStarts) {
    TemporaryShowFolder folder(1);
    fs::create_directories(outputs / "out" / "film.mp4");
    std::ofstream(out("file")) << "x";
    fs::create_directories(outputs / "empty-path");
    struct Case {
        std::vector<std::string> args;
        std::string message;
        std::string path;  // PATH for the run, when set
    };
    const std::vector<Case> cases = {
        {{"--out", out("show.avi")}, "--out wants a .mp4 or .mkv file", ""},
        {{"--out", out("nowhere/show.mp4")}, "no folder", ""},
        {{"--out", "/proc/show.mp4"}, "cannot write into /proc", ""},
        {{"--out", out("film.mp4")}, "is a folder", ""},
        {{"--wav", out("film.mp4")}, "--wav " + out("film.mp4") + " is a folder, not a file", ""},
        {{"--trace", out("nowhere/trace.csv")}, "no folder", ""},
        {{"--frames", out("file")}, "--frames " + out("file") + " is not a folder", ""},
        {{"--frames", "/proc/frames"}, "--frames /proc/frames", ""},
        {{"--out", out("show.mkv")}, "--out needs ffmpeg", (outputs / "empty-path").string()},
        {{"--from", "+5"}, "--from needs a number", ""},
        {{"--from", "20", "--to", "10"}, "--from 20 comes after --to 10", ""},
    };
    for (const Case& c : cases) {
        CaptureProcess process(outputs / "run");
        process.path = c.path;
        ToolRun run = process.run(c.args);
        EXPECT_EQ(run.status, 2) << c.args[1];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args[1] << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.args[1] << ": the show must not start";
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_TRUE(process.leftInTmp().empty()) << c.args[1];
    }
    EXPECT_EQ(contents(outputs / "out"), (std::vector<std::string>{"file", "film.mp4"}));
}

// Cut by a signal, every output holds the refreshes shown so far, complete:
// whole trace lines, a WAV whose header counts its samples, and a video
// ffprobe reads with the trace's length.
TEST_F(CaptureOutputs, SignalsFinishEveryOutputCleanly) {
    TemporaryShowFolder folder(1);
    struct Case {
        int signal;
        int status;
        std::string video;
    };
    for (const Case& c : {Case{SIGINT, 130, "show.mp4"}, Case{SIGTERM, 143, "show.mkv"}}) {
        int signal = c.signal;
        int status = c.status;
        SCOPED_TRACE(c.video);
        fs::remove_all(outputs / "out");
        fs::create_directories(outputs / "out");
        CaptureProcess process(outputs / "run");
        // Interrupted once the capture is well into the title.
        auto framesWritten = [&] { return fs::exists(out("frames/000060.png")); };
        ToolRun run = process.run({"--trace", out("trace.csv"), "--wav", out("sound.wav"), "--out", out(c.video),
                                   "--frames", out("frames"), "--every", "20"},
                                  signal, framesWritten);
        EXPECT_EQ(run.status, status) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_FALSE(anyPartial(outputs / "out"));
        EXPECT_TRUE(process.leftInTmp().empty());

        std::string trace = readAll(out("trace.csv"));
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n');
        std::vector<std::string> lines = linesOf(trace);
        ASSERT_GT(lines.size(), 61u);
        EXPECT_LT(lines.size(), 2000u) << "the show was stopped";
        for (size_t i = 1; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].rfind(std::to_string(i - 1) + ",", 0), 0u) << lines[i];
            ASSERT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 5) << lines[i];
        }
        double refreshes = static_cast<double>(lines.size() - 1);

        std::string wav = readAll(out("sound.wav"));
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        uint32_t dataBytes = 0;
        std::memcpy(&dataBytes, wav.data() + 40, 4);
        EXPECT_EQ(dataBytes, wav.size() - 44);
        EXPECT_NEAR(dataBytes / 4.0, refreshes * 44100 / 70.086, 1000);

        double seconds = std::atof(probe(out(c.video), "-show_entries format=duration").c_str());
        EXPECT_NEAR(seconds, refreshes / 70.086, 0.2);
        // Playable: every picture and all the sound decode without a word.
        std::string decode = "ffmpeg -v error -i '" + out(c.video) + "' -f null - 2>&1";
        std::string complaints;
        if (std::FILE* pipe = ::popen(decode.c_str(), "r")) {
            std::array<char, 256> buffer{};
            while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) complaints += buffer.data();
            EXPECT_EQ(::pclose(pipe), 0);
        }
        EXPECT_EQ(complaints, "");
        for (const std::string& name : contents(outputs / "out" / "frames")) {
            EXPECT_EQ(probe(out("frames/" + name), "-show_entries stream=width,height"), "320,200\n") << name;
        }
    }
}

// A full disk, simulated by a file size limit and by /dev/full: the first
// failed write stops the capture with one message naming the file and the
// reason; unfinished files are removed.
TEST_F(CaptureOutputs, AFullDiskStopsAtTheFirstFailedWrite) {
    TemporaryShowFolder folder(1);
    struct Case {
        std::vector<std::string> args;
        long limit;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--frames", out("frames")}, 20000, "cannot write " + out("frames/")},
        {{"--trace", out("trace.csv")}, 20000, "cannot write " + out("trace.csv") + ": File too large"},
        {{"--wav", out("sound.wav")}, 200000, "cannot write " + out("sound.wav") + ": File too large"},
        {{"--out", out("show.mp4")}, 200000, "show.mp4"},
        {{"--wav", "/dev/full"}, -1, "cannot write /dev/full: No space left on device"},
        {{"--trace", "/dev/full"}, -1, "cannot write /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        CaptureProcess process(outputs / "run");
        process.fileSizeLimit = c.limit;
        ToolRun run = process.run(c.args);
        EXPECT_EQ(run.status, 2);
        std::vector<std::string> errors = linesOf(run.err);
        ASSERT_EQ(errors.size(), 1u) << run.err;
        EXPECT_EQ(errors[0].rfind("demo-capture: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_FALSE(anyPartial(outputs / "out"));
        EXPECT_TRUE(process.leftInTmp().empty());
        EXPECT_FALSE(fs::exists(out("trace.csv")));
        EXPECT_FALSE(fs::exists(out("sound.wav")));
        EXPECT_FALSE(fs::exists(out("show.mp4")));
        if (fs::exists(out("frames"))) {
            // Frames written before the disk filled are whole; the rest never came.
            std::vector<std::string> frames = contents(outputs / "out" / "frames");
            EXPECT_LT(frames.size(), 100u);
            for (const std::string& name : frames) {
                EXPECT_EQ(probe(out("frames/" + name), "-show_entries stream=width"), "320\n") << name;
            }
        }
    }
}

// A real full file system, where the test may mount a small one (as root):
// the same single message, now "No space left on device", and nothing
// half-written left on it.
TEST_F(CaptureOutputs, AFullFileSystemStopsAtTheFirstFailedWrite) {
    TemporaryShowFolder folder(1);
    fs::path small = outputs / "small";
    fs::create_directories(small);
    std::string mount = "mount -t tmpfs -o size=300k tmpfs '" + small.string() + "' 2>/dev/null";
    if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        std::string command;
        ~Unmount() { EXPECT_EQ(std::system(command.c_str()), 0); }
    } unmount{"umount '" + small.string() + "'"};
    const std::vector<std::vector<std::string>> cases = {
        {"--frames", (small / "frames").string()},
        {"--wav", (small / "sound.wav").string(), "--trace", (small / "trace.csv").string()},
        {"--out", (small / "show.mkv").string()},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        CaptureProcess process(outputs / "run");
        ToolRun run = process.run(args);
        EXPECT_EQ(run.status, 2);
        std::vector<std::string> errors = linesOf(run.err);
        ASSERT_EQ(errors.size(), 1u) << run.err;
        EXPECT_NE(errors[0].find("No space left on device"), std::string::npos) << errors[0];
        EXPECT_FALSE(anyPartial(small));
        EXPECT_FALSE(fs::exists(small / "sound.wav"));
        EXPECT_FALSE(fs::exists(small / "trace.csv"));
        EXPECT_FALSE(fs::exists(small / "show.mkv"));
        EXPECT_TRUE(process.leftInTmp().empty());
        fs::remove_all(small / "frames");
    }
}

// A show that ends early keeps its status and its messages; no video is made
// and ffmpeg says nothing.
TEST_F(CaptureOutputs, AShowEndingEarlyKeepsItsStatusAndMakesNoVideo) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool removePicture;
        int status;
    };
    const std::vector<Case> cases = {
        {"missing picture", {}, true, 1},
        {"refused switch", {"--", "-bogus"}, false, 0},
        {"display notice declined", {"--no-vbe", "--keys", "0:n"}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryShowFolder folder(1);
        if (c.removePicture) folder.removePicture("digi.tga");
        CaptureProcess process(outputs / "run");
        ToolRun alone = process.run(c.args);
        std::vector<std::string> withVideo = {"--out", out("show.mp4")};
        withVideo.insert(withVideo.end(), c.args.begin(), c.args.end());
        ToolRun run = process.run(withVideo);
        EXPECT_EQ(alone.status, c.status);
        EXPECT_EQ(run.status, alone.status);
        EXPECT_EQ(run.out, alone.out);
        EXPECT_EQ(run.err.rfind(alone.err, 0), 0u) << run.err;
        // At most our own note that no video was written.
        std::vector<std::string> extra = linesOf(run.err.substr(alone.err.size()));
        ASSERT_LE(extra.size(), 1u) << run.err;
        if (!extra.empty()) {
            EXPECT_NE(extra[0].find("no video written"), std::string::npos) << extra[0];
        }
        EXPECT_FALSE(fs::exists(out("show.mp4")));
        EXPECT_FALSE(anyPartial(outputs / "out"));
        EXPECT_TRUE(process.leftInTmp().empty());
    }
}

}  // namespace

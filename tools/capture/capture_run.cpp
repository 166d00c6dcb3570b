// demo-capture's run: the outputs checked before the show, the show played on
// the virtual machine with every refresh and its sound handed to the outputs,
// and the outputs finished (or removed) according to how the show ended.
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "capture.h"
#include "capture_outputs.h"
#include "progress.h"
#include "refresh_queue.h"
#include "platform/program.h"
#include "platform/video.h"
#include "platform/virtual/picture_hash.h"
#include "runner/music_clock.h"
#include "runner/part_table.h"
#include "runner/show.h"

namespace fs = std::filesystem;

namespace {

std::atomic<int> caughtSignal{0};

// The WebAssembly build has no threads: it writes each refresh on the show's
// thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool writerThreads = false;
#else
constexpr bool writerThreads = true;
#endif

void noteSignal(int number) {
    caughtSignal.store(number);
}

// While a capture runs: SIGINT and SIGTERM are noted and end the show at the
// next refresh; SIGPIPE (ffmpeg gone) and SIGXFSZ (file size limit) are
// ignored so that the write fails with a reason instead.
class SignalWatch {
public:
    SignalWatch() {
        caughtSignal.store(0);
        struct sigaction note {};
        note.sa_handler = noteSignal;
        sigemptyset(&note.sa_mask);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGINT, &note, &previous[0]);
        ::sigaction(SIGTERM, &note, &previous[1]);
        ::sigaction(SIGPIPE, &ignore, &previous[2]);
        ::sigaction(SIGXFSZ, &ignore, &previous[3]);
    }
    ~SignalWatch() {
        ::sigaction(SIGINT, &previous[0], nullptr);
        ::sigaction(SIGTERM, &previous[1], nullptr);
        ::sigaction(SIGPIPE, &previous[2], nullptr);
        ::sigaction(SIGXFSZ, &previous[3], nullptr);
    }
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

private:
    struct sigaction previous[4] {};
};

// An output file path must name a file in a folder we can write into.
std::optional<std::string> checkFilePath(const char* option, const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) return std::string(option) + " " + path + " is a folder, not a file";
    std::string folder = folderOf(path);
    if (!fs::is_directory(folder, ignored)) return std::string(option) + " " + path + ": no folder " + folder;
    if (fs::exists(path, ignored) && !fs::is_regular_file(path, ignored)) return std::nullopt;  // a device
    if (!folderWritable(folder)) return std::string(option) + " " + path + ": cannot write into " + folder;
    return std::nullopt;
}

// Every output checked (and the frames folder made) before the show starts.
std::optional<std::string> checkOutputs(const CaptureOptions& options) {
    for (auto [option, path] : {std::pair{"--out", &options.videoPath}, std::pair{"--wav", &options.wavPath},
                                std::pair{"--trace", &options.tracePath}}) {
        if (auto error = checkFilePath(option, *path)) return error;
    }
    if (!options.videoPath.empty() && !programOnPath("ffmpeg")) return "--out needs ffmpeg, which is not on PATH";
    if (!options.framesDir.empty()) {
        std::error_code error;
        const std::string& dir = options.framesDir;
        if (fs::exists(dir, error) && !fs::is_directory(dir, error)) return "--frames " + dir + " is not a folder";
        fs::create_directories(dir, error);
        if (error) return "--frames " + dir + ": " + error.message();
        if (!folderWritable(dir)) return "--frames " + dir + ": cannot write into it";
    }
    return std::nullopt;
}

// The outputs of one capture, from their opening to their finish. Whatever
// is not finished is removed when the holder goes: partial files under their
// temporary names, ffmpeg and the temporary folder.
class CaptureOutputs {
public:
    explicit CaptureOutputs(const CaptureOptions& options) : options(options) {}

    bool open() {
        if (!options.tracePath.empty()) {
            trace = std::make_unique<OutputFile>(options.tracePath);
            static const char header[] = "refresh,part,refreshCount,position,row,hash\n";
            if (!trace->open(error) || !trace->write(header, sizeof header - 1, error)) return false;
        }
        std::string wavPath = options.wavPath;
        if (!options.videoPath.empty()) {
            // The video needs the sound as a file; without --wav it goes to
            // the temporary folder.
            if (!temporaryFolder.make(error)) return false;
            if (wavPath.empty()) wavPath = temporaryFolder.path() + "/sound.wav";
            video = std::make_unique<VideoWriter>(options.videoPath,
                                                  videoFormatOf(options.videoPath, options.videoLines));
            if (!video->open(temporaryFolder.path(), error)) return false;
        }
        if (!wavPath.empty()) {
            soundPath = wavPath;
            wav = std::make_unique<WavWriter>(wavPath);
        }
        if (trace || video || !options.framesDir.empty()) {
            // Four pictures, the writer woken for two at a time: a longer ring
            // (eight, woken for four) made the show's copy into it cost 70%
            // more, its pictures no longer in the nearer cache.
            queue = writerThreads ? std::make_unique<RefreshQueue>(4, displayWidth * displayHeight, 2)
                                  : std::make_unique<RefreshQueue>(1, displayWidth * displayHeight);
            if (writerThreads) writer = std::thread([this] { writeRefreshes(); });
        }
        return true;
    }

    ~CaptureOutputs() { stopWriter(); }
    CaptureOutputs(const CaptureOutputs&) = delete;
    CaptureOutputs& operator=(const CaptureOutputs&) = delete;

    // On the show's thread: the refresh just shown, handed to the writer.
    bool refresh(uint32_t number) {
        ++refreshes;
        if (writerFailed.load()) return false;
        if (!queue) return true;
        ShownRefresh& slot = queue->slotToFill();
        slot.number = number;
        slot.part = runningPart;
        slot.refreshCount = refreshCount.load();
        slot.position = musicPosition.load();
        slot.row = musicRow.load();
        displayPicture(slot.picture.data());
        if (!writerThreads) {
            if (writeRefresh(slot)) return true;
            writerFailed.store(true);
            return false;
        }
        queue->handOver();
        return true;
    }

    bool audio(const int16_t* samples, std::size_t frames, int channels, int rate) {
        if (!wav) return true;
        if (!wav->isOpen() && !wav->open(rate, channels, error)) return false;
        return wav->write(samples, frames, error);
    }

    // Waits for the writer to write what it was handed; false (with the
    // reason in error) when a write failed.
    bool stopWriter() {
        if (writer.joinable()) {
            queue->close();
            writer.join();
        }
        if (writerFailed.load()) {
            error = writerError;
            return false;
        }
        return true;
    }

    // Finishes every output; a video only when the show ran to its end or
    // was interrupted, and something was shown. False with the reason.
    bool finish(bool makeVideo) {
        if (!stopWriter()) return false;
        if (trace && !trace->commit(error)) return false;
        bool soundWritten = wav && wav->isOpen();
        if (soundWritten && !wav->finish(error)) return false;
        if (!video) return true;
        if (!makeVideo || refreshes == 0 || !soundWritten) {
            video->discard();
            videoDropped = true;
            return true;
        }
        return video->finish(soundPath, error);
    }

    uint32_t shownRefreshes() const { return refreshes; }

    std::string error;
    bool videoDropped = false;  // --out asked for, but the show showed nothing worth it

private:
    // The writer's thread: every refresh handed over, in order; after a
    // failed write the rest are passed over.
    void writeRefreshes() {
        while (const ShownRefresh* shown = queue->next()) {
            try {
                if (!writerFailed.load() && !writeRefresh(*shown)) writerFailed.store(true);
            } catch (const std::exception& failure) {
                // Nothing may escape a thread: the failure stops the show
                // like any failed write.
                writerError = std::string("writing refresh ") + std::to_string(shown->number) + " failed: " +
                              failure.what();
                writerFailed.store(true);
            }
            queue->release();
        }
    }

    bool writeRefresh(const ShownRefresh& shown) {
        const uint32_t* picture = shown.picture.data();
        uint32_t number = shown.number;
        if (trace) {
            char line[96];
            int length = std::snprintf(line, sizeof line, "%u,%d,%d,%d,%d,%016llx\n", number, shown.part,
                                       shown.refreshCount, shown.position, shown.row,
                                       static_cast<unsigned long long>(hashPicture(picture)));
            if (!trace->write(line, static_cast<std::size_t>(length), writerError)) return false;
        }
        if (!options.framesDir.empty() && number >= options.from && number <= options.to &&
            (number - options.from) % options.every == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "/%06u.png", number);
            if (!writePng(options.framesDir + name, picture, writerError)) return false;
        }
        return !video || video->write(picture, writerError);
    }

    const CaptureOptions& options;
    TemporaryFolder temporaryFolder;
    std::unique_ptr<OutputFile> trace;
    std::unique_ptr<WavWriter> wav;
    std::unique_ptr<VideoWriter> video;
    std::string soundPath;
    uint32_t refreshes = 0;
    std::unique_ptr<RefreshQueue> queue;
    std::string writerError;
    std::atomic<bool> writerFailed{false};
    std::thread writer;  // last: it uses everything above
};

VirtualMachineOptions machineOptionsOf(const CaptureOptions& options) {
    VirtualMachineOptions machineOptions;
    machineOptions.graphicalDisplay = !options.noVbe;
    machineOptions.soundCard = !options.noSoundCard;
    if (options.noRefreshRate) machineOptions.refreshRateMilliHertz = 0;
    machineOptions.keys = options.keys;
    // With threads the music renders on a processor of its own.
    machineOptions.musicAhead = writerThreads;
    return machineOptions;
}

// How the show's run ended for the capture.
struct ShowEnd {
    int status = 0;
    bool interrupted = false;  // by SIGINT or SIGTERM
    bool writeFailed = false;
};

// Plays the show with every refresh and its sound handed to the outputs. A
// signal or a failed write ends the show at the next refresh, the way the
// show's own exit does.
ShowEnd playShow(const CaptureOptions& options, CaptureOutputs& outputs, ProgressLine& progress) {
    VirtualMachine machine(machineOptionsOf(options));
    ShowEnd end;
    machine.onText = [&](int stream, std::string_view text) {
        progress.clear();
        std::FILE* out = stream == 2 ? stderr : stdout;
        std::fwrite(text.data(), 1, text.size(), out);
        std::fflush(out);
    };
    // Once the capture has ended the show, the show's own clean-up may still
    // pass refreshes: they are not recorded.
    machine.onRefresh = [&](uint32_t refresh, const DisplayMemory&) {
        if (end.writeFailed || end.interrupted) return;
        if (!outputs.refresh(refresh)) {
            end.writeFailed = true;
            endProgram(2);
        }
        progress.refresh(refresh + 1);
        if (int signal = caughtSignal.load(); signal != 0) {
            end.interrupted = true;
            endProgram(128 + signal);
        }
    };
    machine.onAudio = [&](const int16_t* samples, std::size_t frames, int channels) {
        if (end.writeFailed || end.interrupted) return;
        if (!outputs.audio(samples, frames, channels, machine.mixingRate())) {
            end.writeFailed = true;
            endProgram(2);
        }
    };
    installMachine(&machine);
    std::vector<const char*> argv{"demo"};
    for (const std::string& arg : options.showArgs) argv.push_back(arg.c_str());
    end.status = runShow(static_cast<int>(argv.size()), argv.data());
    return end;
}

}  // namespace

int runCapture(const CaptureOptions& options) {
    ProgressLine progress(options.progress);
    auto fail = [&](const std::string& message) {
        progress.clear();
        std::fprintf(stderr, "demo-capture: %s\n", message.c_str());
        return 2;
    };
    if (auto error = checkOutputs(options)) return fail(*error);
    SignalWatch signals;
    CaptureOutputs outputs(options);
    if (!outputs.open()) return fail(outputs.error);
    ShowEnd end = playShow(options, outputs, progress);
    // The writer's failure, if any, is the one reported.
    bool written = outputs.stopWriter() && !end.writeFailed;
    if (!written) return fail(outputs.error);
    if (!outputs.finish(end.status == 0 || end.interrupted)) return fail(outputs.error);
    progress.finish(outputs.shownRefreshes());
    if (outputs.videoDropped) {
        std::fprintf(stderr, "demo-capture: the show ended early (status %d); no video written\n", end.status);
    }
    return end.status;
}

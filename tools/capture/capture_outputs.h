// Writers of the capture tool's outputs: PNG frames, WAV audio, the trace,
// and the video through an ffmpeg child process. Every file is written under
// a temporary name beside its final one and renamed only when complete, so an
// interrupted or failed capture never leaves a half-written file behind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>

#include <vector>

// A final path and the temporary name it is written under. The temporary
// file is removed when the holder goes without having been committed. A path
// that names an existing device or pipe (not a regular file) is written
// directly: there is nothing to rename.
class PendingName {
public:
    explicit PendingName(std::string path);
    ~PendingName();
    PendingName(const PendingName&) = delete;
    PendingName& operator=(const PendingName&) = delete;

    const std::string& finalPath() const { return target; }
    const std::string& writtenPath() const { return written; }
    // Renames the written file to its final name; false with a reason.
    bool commit(std::string& error);
    // Removes what was written under the temporary name.
    void discard();

private:
    std::string target;
    std::string written;
    bool pending = true;
};

// "cannot write PATH: REASON" from errno.
std::string writeError(const std::string& path, int errorNumber);

// A file written through stdio under a pending name; every failure is
// reported once, with the file's name and the reason.
class OutputFile {
public:
    explicit OutputFile(std::string path) : name(std::move(path)) {}
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open(std::string& error);
    bool isOpen() const { return file != nullptr; }
    bool write(const void* data, std::size_t bytes, std::string& error);
    bool seek(long offset, std::string& error);
    // Flushes, closes and renames; false with a reason.
    bool commit(std::string& error);
    // Closes and removes the partial file.
    void discard();
    const std::string& path() const { return name.finalPath(); }

private:
    PendingName name;
    std::FILE* file = nullptr;
};

// Writes a 320 x 200 picture (0x00RRGGBB) as an RGB PNG; false with a reason.
bool writePng(const std::string& path, const uint32_t* picture, std::string& error);

// 16-bit PCM WAV written as the audio comes; the header is completed when
// the file is finished.
class WavWriter {
public:
    explicit WavWriter(std::string path) : out(std::move(path)) {}
    bool open(int rate, int channels, std::string& error);
    bool isOpen() const { return out.isOpen(); }
    bool write(const int16_t* samples, std::size_t frames, std::string& error);
    bool finish(std::string& error);
    void discard() { out.discard(); }

private:
    OutputFile out;
    int rate = 0;
    int channels = 0;
    uint64_t frames = 0;
    std::vector<uint8_t> buffer;
};

// What the video holds: its stored picture size, and whether it is the
// lossless master.
struct VideoFormat {
    int width = 1280;
    int height = 960;
    bool lossless = false;  // Ut Video (RGB) and FLAC in Matroska; else H.264 and AAC
};

// The format of --out PATH at --size LINES (0 native, -1 the default: 960
// lines for .mp4, native for .mkv).
VideoFormat videoFormatOf(const std::string& path, int lines);

// The ffmpeg arguments that encode raw 320 x 200 pictures from standard input
// into the silent video at silentPath.
std::vector<std::string> encoderArguments(const VideoFormat& format, const std::string& silentPath);

// Video through ffmpeg: pictures piped in as raw frames at 70.086 per second
// and encoded while the show runs into a silent video in the temporary
// folder, then muxed with the WAV into the output.
class VideoWriter {
public:
    VideoWriter(std::string path, VideoFormat format) : output(std::move(path)), format(format) {}
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    bool open(const std::string& temporaryFolder, std::string& error);
    bool write(const uint32_t* picture, std::string& error);
    // Finishes the video with the given WAV as its sound track.
    bool finish(const std::string& wavPath, std::string& error);
    // Stops ffmpeg without a word and leaves no video.
    void discard();

private:
    PendingName output;
    VideoFormat format;
    std::string silentPath;
    std::string logPath;  // ffmpeg's errors
    std::FILE* pipe = nullptr;
    pid_t child = -1;
};

// A folder of our own under /tmp, removed with everything in it when the
// holder goes.
class TemporaryFolder {
public:
    TemporaryFolder() = default;
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool make(std::string& error);
    const std::string& path() const { return folder; }

private:
    std::string folder;
};

// The folder an output path is written into ("." for a bare name).
std::string folderOf(const std::string& path);
// True when a file can be made in the folder (tried, not guessed from
// permission bits, so read-only file systems count too).
bool folderWritable(const std::string& folder);
// True when the program is found as an executable on PATH.
bool programOnPath(const std::string& program);
// Runs a program with arguments (no shell); its exit status, or -1. Its
// errors go to logPath when one is given.
int runProgram(const std::vector<std::string>& args, const std::string& logPath = "");

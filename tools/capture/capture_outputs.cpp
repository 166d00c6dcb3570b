// PNG, WAV, trace and video writers of the capture tool, the pending names
// they write under, and the temporary folder.
#include "capture_outputs.h"

#include <fcntl.h>
#if !defined(__EMSCRIPTEN__)
#include <png.h>
#endif
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Little-endian, as the WAV header needs: put16(p, 0x1234) stores 0x34 and then 0x12.
void put16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

// Lowest byte first: 44100 (0x0000AC44) becomes 44 AC 00 00.
void put32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// execvp needs a null-terminated array of char pointers. These point into args, so args must
// outlive any use of the result.
std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Retries when a signal interrupts waitpid. Returns the child's exit code, or -1 when waitpid
// fails or the child was ended by a signal.
int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child process in a process group of its own: Ctrl+C at the terminal
// reaches the capture, which then finishes the child's work in order.
// Its errors go to logPath when one is given.
pid_t startChild(const std::vector<std::string>& args, int inputFd, int unusedFd, const std::string& logPath = "") {
    // The parent gets the child's pid, or -1 when fork fails. Only the child (0) goes on below.
    pid_t child = ::fork();
    if (child != 0) return child;
    ::setpgid(0, 0);
    ::signal(SIGPIPE, SIG_DFL);
    // When the log cannot be opened, the child keeps the capture's standard error.
    if (!logPath.empty()) {
        int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0) {
            ::dup2(log, 2);
            ::close(log);
        }
    }
    // The pipe's reading end becomes standard input, and the extra descriptor is closed.
    if (inputFd >= 0) {
        ::dup2(inputFd, 0);
        ::close(inputFd);
    }
    // The child must not hold the pipe's writing end. Otherwise ffmpeg would never see the end of
    // its input when the capture closes its own end.
    if (unusedFd >= 0) ::close(unusedFd);
    // If exec fails, _exit(127) ends the child without running the parent's clean-up, and waitFor
    // reports 127.
    std::vector<char*> argv = argvOf(args);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// True for anything that exists and is neither a regular file nor a folder, such as /dev/null or a
// named pipe. A missing path is not a device.
bool isDevice(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// The last line ffmpeg wrote to its log, as ": LINE", or nothing.
std::string lastLogLine(const std::string& logPath) {
    // A missing log gives an empty string, so callers can append the result unconditionally.
    std::FILE* log = std::fopen(logPath.c_str(), "r");
    if (log == nullptr) return "";
    std::string last;
    char line[512];
    // A line longer than 511 characters arrives in pieces, so last may hold only its tail.
    while (std::fgets(line, sizeof line, log) != nullptr) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // Blank lines are skipped, so the message is the last line with text.
        if (!text.empty()) last = text;
    }
    std::fclose(log);
    return last.empty() ? "" : ": " + last;
}

#if !defined(__EMSCRIPTEN__)
// libpng's errors end the picture quietly: the capture words its own one.
void pngFailed(png_structp png, png_const_charp) {
    // Jumps back to the setjmp in writePng with the value 1 and never returns to libpng.
    png_longjmp(png, 1);
}

// Warnings are dropped, so libpng prints nothing.
void pngWarning(png_structp, png_const_charp) {}
#endif

// The name that ffmpeg's -f expects: matroska for .mkv, and mp4 for any other extension or none.
std::string containerOf(const std::string& path) {
    return fs::path(path).extension() == ".mkv" ? "matroska" : "mp4";
}

}  // namespace

// An errorNumber of 0, from a stdio failure that set no errno, gives "write error".
std::string writeError(const std::string& path, int errorNumber) {
    return "cannot write " + path + ": " + (errorNumber != 0 ? std::strerror(errorNumber) : "write error");
}

// Anything but a device, including a path that does not exist yet, is written as
// TARGET.PID.partial beside its target, so the final rename stays within one folder.
PendingName::PendingName(std::string path) : target(std::move(path)) {
    if (isDevice(target)) {
        written = target;
        pending = false;
    } else {
        // The process id keeps two captures aimed at one target from sharing a partial file.
        written = target + "." + std::to_string(::getpid()) + ".partial";
    }
}

PendingName::~PendingName() {
    discard();
}

bool PendingName::commit(std::string& error) {
    // A name that was already committed or discarded, or that names a device, has nothing to
    // rename.
    if (!pending) return true;
    if (std::rename(written.c_str(), target.c_str()) != 0) {
        error = writeError(target, errno);
        // After a failed rename the partial file is removed, and the holder is no longer pending.
        discard();
        return false;
    }
    pending = false;
    return true;
}

void PendingName::discard() {
    // A device is never removed, and a second call does nothing.
    if (!pending) return;
    std::remove(written.c_str());
    pending = false;
}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::open(std::string& error) {
    file = std::fopen(name.writtenPath().c_str(), "wb");
    if (file == nullptr) {
        error = writeError(path(), errno);
        return false;
    }
    return true;
}

bool OutputFile::write(const void* data, std::size_t bytes, std::string& error) {
    // errno is cleared so that a short write which sets none reports "write error" rather than a
    // stale reason.
    errno = 0;
    if (file == nullptr || std::fwrite(data, 1, bytes, file) != bytes) {
        error = writeError(path(), errno);
        return false;
    }
    return true;
}

// WavWriter uses this to go back and rewrite its header at offset 0.
bool OutputFile::seek(long offset, std::string& error) {
    errno = 0;
    // A device or pipe cannot go back: its header stays as first written.
    if (file != nullptr && name.writtenPath() == path() && isDevice(path())) return true;
    if (file == nullptr || std::fflush(file) != 0 || std::fseek(file, offset, SEEK_SET) != 0) {
        error = writeError(path(), errno);
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string& error) {
    // Without an open file (never opened, or already committed or discarded) the call fails and
    // error is left unset.
    if (file == nullptr) return false;
    errno = 0;
    // ferror also catches earlier write failures that the stream recorded.
    bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
    int reason = errno;
    bool closed = std::fclose(file) == 0;
    // The flush's errno is kept; fclose's errno is used only when the flush set none.
    if (closed) reason = reason != 0 ? reason : errno;
    // Cleared whatever fclose returned, so discard never closes the stream a second time.
    file = nullptr;
    if (!flushed || !closed) {
        error = writeError(path(), reason != 0 ? reason : errno);
        name.discard();
        return false;
    }
    // Only a file that was fully flushed and closed is renamed into place.
    return name.commit(error);
}

void OutputFile::discard() {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
    name.discard();
}

#if defined(__EMSCRIPTEN__)
// The WebAssembly build (run under Node.js for the trace and the sound) has
// no libpng; its option parser refuses --frames.
bool writePng(const std::string& path, const uint32_t*, std::string& error) {
    error = "cannot write " + path + ": no PNG writer in the WebAssembly build";
    return false;
}
#else
bool writePng(const std::string& path, const uint32_t* picture, std::string& error) {
    // Declared first, so its destructor removes the partial file on every early return, the libpng
    // error path included.
    PendingName name(path);
    std::FILE* file = std::fopen(name.writtenPath().c_str(), "wb");
    if (file == nullptr) {
        error = writeError(path, errno);
        return false;
    }
    // Everything with a destructor lives from before the setjmp: a libpng
    // error jumps back to it past anything made later.
    std::vector<uint8_t> row(320 * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Cleared so that the reason given after a longjmp comes from the failing write, or is 0 and
    // gives "write error".
    errno = 0;
    // setjmp returns 0 at first and nonzero when pngFailed jumps back. A null info also covers a
    // png that could not be made.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        int reason = errno;
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = writeError(path, reason);
        return false;
    }
    png_init_io(png, file);
    // Level 1 is zlib's fastest, since a frame may be written for every refresh.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, 320, 200, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Pixels are 0x00RRGGBB: 0x00FF8000 becomes the bytes FF 80 00.
            uint32_t p = picture[y * 320 + x];
            row[3 * x] = static_cast<uint8_t>(p >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    errno = 0;
    bool flushed = std::fflush(file) == 0;
    int reason = errno;
    // fclose runs even when the flush failed, so the stream is always closed.
    if (std::fclose(file) != 0 || !flushed) {
        error = writeError(path, reason != 0 ? reason : errno);
        return false;
    }
    return name.commit(error);
}
#endif

// Called on the first audio, once the rate and channel count are known.
bool WavWriter::open(int sampleRate, int channelCount, std::string& error) {
    rate = sampleRate;
    channels = channelCount;
    frames = 0;
    if (!out.open(error)) return false;
    // The header is written again, complete, when the file is finished.
    uint8_t header[44] = {};
    return out.write(header, sizeof header, error);
}

bool WavWriter::write(const int16_t* samples, std::size_t count, std::string& error) {
    // Samples are interleaved: count frames times channels, two bytes each. 735 stereo frames take
    // 2940 bytes.
    buffer.resize(count * channels * 2);
    for (std::size_t i = 0; i < count * channels; ++i) put16(&buffer[2 * i], static_cast<uint16_t>(samples[i]));
    // Counts frames, not samples; the header's sizes are derived from it.
    frames += count;
    return out.write(buffer.data(), buffer.size(), error);
}

bool WavWriter::finish(std::string& error) {
    // Ten minutes of 44100 Hz stereo gives 105,840,000 data bytes.
    uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    uint8_t header[44];
    std::memcpy(header, "RIFF", 4);
    // The RIFF size counts everything after its first 8 bytes: the remaining 36 header bytes plus
    // the data.
    put32(header + 4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, 16);
    // A 16-byte fmt chunk of format 1, integer PCM.
    put16(header + 20, 1);
    put16(header + 22, static_cast<uint16_t>(channels));
    put32(header + 24, static_cast<uint32_t>(rate));
    // Bytes per second: 44100 Hz stereo gives 176,400, with a block align of 4.
    put32(header + 28, static_cast<uint32_t>(rate * channels * 2));
    put16(header + 32, static_cast<uint16_t>(channels * 2));
    put16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    put32(header + 40, dataBytes);
    // The complete header replaces the zeroed placeholder, then the file is committed. The first
    // failure ends the chain with its reason.
    return out.seek(0, error) && out.write(header, sizeof header, error) && out.commit(error);
}

int runProgram(const std::vector<std::string>& args, const std::string& logPath) {
    // The child inherits the capture's standard input.
    pid_t child = startChild(args, -1, -1, logPath);
    if (child < 0) return -1;
    return waitFor(child);
}

// With -1, .mp4 gives 1280 x 960 and .mkv gives 320 x 200. A value of 1080 gives 1440 x 1080, and
// 2160 gives 2880 x 2160.
VideoFormat videoFormatOf(const std::string& path, int lines) {
    VideoFormat format;
    format.lossless = fs::path(path).extension() == ".mkv";
    if (lines < 0) lines = format.lossless ? 0 : 960;
    format.height = lines == 0 ? 200 : lines;
    format.width = lines == 0 ? 320 : lines * 4 / 3;
    return format;
}

std::vector<std::string> encoderArguments(const VideoFormat& format, const std::string& silentPath) {
    // On a little-endian machine a 0x00RRGGBB word lies in memory as B, G, R, 0, which is bgr0.
    // 70086/1000 is 70.086 pictures per second.
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo",
                                     "-pixel_format", "bgr0", "-video_size", "320x200", "-framerate", "70086/1000",
                                     "-i", "pipe:0"};
    std::string filters;
    if (format.height == 200) {
        // Stored as drawn; each pixel shown 1.2 times as tall as wide.
        filters = "setsar=5/6";
    } else {
        // Sharp and even: nearest neighbour to the whole multiple of the
        // picture that reaches the width, then smoothly to the 4:3 size.
        int factor = (format.width + 319) / 320;
        // For 1440 x 1080 the factor is (1440 + 319) / 320 = 5: nearest neighbour to 1600 x 1000,
        // then bicubic to 1440 x 1080.
        filters = "scale=" + std::to_string(320 * factor) + ":" + std::to_string(200 * factor) +
                  ":flags=neighbor,scale=" + std::to_string(format.width) + ":" + std::to_string(format.height) +
                  ":flags=bicubic,setsar=1";
    }
    if (format.lossless) {
        // The master: every colour kept, RGB as drawn. Ut Video compresses
        // these pictures as well as FFV1 at a fifth of its time.
        args.insert(args.end(), {"-vf", filters + ",format=gbrp", "-c:v", "utvideo"});
    } else if (format.height == 200) {
        // At the stored size colour is not subsampled: 4:4:4.
        args.insert(args.end(), {"-vf", filters + ",format=yuv444p", "-c:v", "libx264", "-preset", "veryfast",
                                 "-crf", "16"});
    } else {
        // x264's fastest preset with CABAC back on (a quarter fewer bits for
        // a fifth more time) keeps up with the show on two cores; see
        // bench/capture_bench.cpp.
        args.insert(args.end(), {"-vf", filters + ",format=yuv420p", "-c:v", "libx264", "-preset", "ultrafast",
                                 "-x264-params", "cabac=1", "-crf", "20"});
    }
    // The silent video goes to the temporary folder; the sound is muxed in later.
    args.push_back(silentPath);
    return args;
}

bool VideoWriter::open(const std::string& temporaryFolder, std::string& error) {
    // The silent video keeps the output's extension, so ffmpeg picks the same container for it.
    silentPath = temporaryFolder + "/picture" + fs::path(output.finalPath()).extension().string();
    logPath = temporaryFolder + "/ffmpeg.log";
    int fds[2];
    if (::pipe(fds) != 0) {
        error = "cannot start ffmpeg: " + std::string(std::strerror(errno));
        return false;
    }
#if defined(F_SETPIPE_SZ)
    // Room for four pictures in the pipe: fewer switches between the
    // capture and ffmpeg (the default holds a quarter of one).
    ::fcntl(fds[1], F_SETPIPE_SZ, 4 * 256000);
#endif
    std::vector<std::string> args = encoderArguments(format, silentPath);
    // The child receives the writing end only so that it can close it.
    child = startChild(args, fds[0], fds[1], logPath);
    ::close(fds[0]);
    // The reading end is closed in the parent whether or not fork worked, so only ffmpeg holds it.
    if (child < 0) {
        ::close(fds[1]);
        error = "cannot start ffmpeg: " + std::string(std::strerror(errno));
        return false;
    }
    pipe = ::fdopen(fds[1], "wb");
    if (pipe == nullptr) {
        ::close(fds[1]);
        error = "cannot start ffmpeg";
        return false;
    }
    return true;
}

bool VideoWriter::write(const uint32_t* picture, std::string& error) {
    errno = 0;
    // 320 x 200 = 64,000 pixels of four bytes. A short write means ffmpeg closed its end; with
    // SIGPIPE ignored, the write fails instead of ending the capture.
    if (pipe == nullptr || std::fwrite(picture, 4, 64000, pipe) != 64000) {
        int reason = errno;
        // ffmpeg gone: its own last word says why.
        std::string why = lastLogLine(logPath);
        error = "ffmpeg stopped taking pictures for " + output.finalPath() +
                (!why.empty() ? why : reason != 0 ? ": " + std::string(std::strerror(reason)) : "");
        return false;
    }
    return true;
}

bool VideoWriter::finish(const std::string& wavPath, std::string& error) {
    if (pipe == nullptr) return false;
    // Closing the pipe ends ffmpeg's input so it completes the silent video. The mux below must
    // wait for this, since it reads that file.
    bool flushed = std::fclose(pipe) == 0;
    pipe = nullptr;
    int status = waitFor(child);
    child = -1;
    if (!flushed || status != 0) {
        error = "ffmpeg could not encode " + output.finalPath() + lastLogLine(logPath);
        return false;
    }
    // The lossless master takes FLAC. MP4 takes AAC at 192k with its index moved to the front.
    std::vector<std::string> sound = format.lossless
                                         ? std::vector<std::string>{"-c:a", "flac"}
                                         : std::vector<std::string>{"-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart"};
    // The video stream is copied, not encoded again; the sound comes from the WAV.
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", silentPath,
                                     "-i", wavPath, "-map", "0:v", "-map", "1:a", "-c:v", "copy"};
    args.insert(args.end(), sound.begin(), sound.end());
    // -f names the container because the written path may end in .partial. -shortest stops at the
    // shorter stream.
    args.insert(args.end(), {"-shortest", "-f", containerOf(output.finalPath()), output.writtenPath()});
    int muxed = runProgram(args, logPath);
    // Removed whether or not the mux worked.
    std::remove(silentPath.c_str());
    if (muxed != 0) {
        error = "ffmpeg could not write " + output.finalPath() + lastLogLine(logPath);
        return false;
    }
    return output.commit(error);
}

void VideoWriter::discard() {
    // ffmpeg is killed before the pipe closes, so it does not finish the video, and is then
    // reaped.
    if (child > 0) ::kill(child, SIGKILL);
    if (pipe != nullptr) std::fclose(pipe);
    pipe = nullptr;
    if (child > 0) waitFor(child);
    child = -1;
    // An empty silentPath means open never ran.
    if (!silentPath.empty()) std::remove(silentPath.c_str());
    output.discard();
}

VideoWriter::~VideoWriter() {
    discard();
}

TemporaryFolder::~TemporaryFolder() {
    if (folder.empty()) return;
    std::error_code ignored;
    // The error_code form keeps the destructor from throwing.
    fs::remove_all(folder, ignored);
}

bool TemporaryFolder::make(std::string& error) {
    // mkdtemp fills in the six X's in place, hence pattern.data().
    std::string pattern = (fs::temp_directory_path() / "demo-capture-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a temporary folder in " + fs::temp_directory_path().string() + ": " +
                std::strerror(errno);
        return false;
    }
    folder = pattern;
    return true;
}

// "out.mp4" gives ".", and "videos/out.mp4" gives "videos".
std::string folderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool folderWritable(const std::string& folder) {
    // mkstemp makes a new, uniquely named file, so the probe never overwrites an existing one.
    std::string probe = folder + "/.demo-capture-probe-XXXXXX";
    int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool programOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string list = path;
    size_t start = 0;
    // An empty entry stands for the current folder, a trailing one included: "/usr/bin::/bin"
    // checks /usr/bin, then ".", then /bin.
    while (start <= list.size()) {
        size_t colon = list.find(':', start);
        std::string dir = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        struct stat info {};
        // Only executable regular files count, so a folder named ffmpeg does not.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

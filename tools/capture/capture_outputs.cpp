// PNG, WAV, trace and video writers of the capture tool.
#include "capture_outputs.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

void put16(std::FILE* file, uint16_t value) {
    uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    std::fwrite(bytes, 1, 2, file);
}

void put32(std::FILE* file, uint32_t value) {
    uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    std::fwrite(bytes, 1, 4, file);
}

std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool writePng(const std::string& path, const uint32_t* picture) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, 320, 200, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(320 * 3);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            uint32_t p = picture[y * 320 + x];
            row[3 * x] = static_cast<uint8_t>(p >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool WavWriter::open(const std::string& path, int sampleRate, int channelCount) {
    file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    rate = sampleRate;
    channels = channelCount;
    frames = 0;
    std::vector<uint8_t> header(44, 0);
    std::fwrite(header.data(), 1, header.size(), file);
    return true;
}

void WavWriter::write(const int16_t* samples, std::size_t count) {
    if (file == nullptr) return;
    for (std::size_t i = 0; i < count * channels; ++i) put16(file, static_cast<uint16_t>(samples[i]));
    frames += count;
}

bool WavWriter::close() {
    if (file == nullptr) return true;
    uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    std::fseek(file, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, file);
    put32(file, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(file, 16);
    put16(file, 1);
    put16(file, static_cast<uint16_t>(channels));
    put32(file, static_cast<uint32_t>(rate));
    put32(file, static_cast<uint32_t>(rate * channels * 2));
    put16(file, static_cast<uint16_t>(channels * 2));
    put16(file, 16);
    std::fwrite("data", 1, 4, file);
    put32(file, dataBytes);
    bool ok = std::fclose(file) == 0;
    file = nullptr;
    return ok;
}

WavWriter::~WavWriter() {
    close();
}

int runProgram(const std::vector<std::string>& args) {
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::vector<char*> argv = argvOf(args);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return waitFor(child);
}

bool VideoWriter::open(const std::string& path, const std::string& temporaryFolder) {
    outputPath = path;
    std::string extension = path.size() > 4 ? path.substr(path.size() - 4) : "";
    if (extension != ".mp4" && extension != ".mkv") return false;
    silentPath = temporaryFolder + "/picture" + extension;
    int fds[2];
    if (::pipe(fds) != 0) return false;
    child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::dup2(fds[0], 0);
        ::close(fds[0]);
        ::close(fds[1]);
        // Sharp scaling: nearest neighbour to 4x, then smoothly to 4:3.
        std::vector<std::string> args = {
            "ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pixel_format", "bgr0",
            "-video_size", "320x200", "-framerate", "70086/1000", "-i", "-",
            "-vf", "scale=1280:800:flags=neighbor,scale=1280:960:flags=bicubic,format=yuv420p",
            "-c:v", "libx264", "-preset", "veryfast", "-crf", "16", silentPath};
        std::vector<char*> argv = argvOf(args);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[0]);
    pipe = ::fdopen(fds[1], "wb");
    return pipe != nullptr;
}

bool VideoWriter::write(const uint32_t* picture) {
    if (pipe == nullptr) return false;
    return std::fwrite(picture, 4, 64000, pipe) == 64000;
}

bool VideoWriter::close(const std::string& wavPath) {
    if (pipe == nullptr) return false;
    std::fclose(pipe);
    pipe = nullptr;
    int status = waitFor(child);
    child = -1;
    if (status != 0) return false;
    int muxed = runProgram({"ffmpeg", "-loglevel", "error", "-y", "-i", silentPath, "-i", wavPath, "-c:v",
                            "copy", "-c:a", "aac", "-b:a", "192k", "-shortest", outputPath});
    std::remove(silentPath.c_str());
    return muxed == 0;
}

VideoWriter::~VideoWriter() {
    if (pipe != nullptr) std::fclose(pipe);
    if (child > 0) waitFor(child);
}

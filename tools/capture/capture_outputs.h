// Writers of the capture tool's outputs: PNG frames, WAV audio, the trace,
// and the video through an ffmpeg child process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>

#include <vector>

// Writes a 320 x 200 picture (0x00RRGGBB) as an RGB PNG; false on failure.
bool writePng(const std::string& path, const uint32_t* picture);

// 16-bit PCM WAV written as the audio comes; the header is completed on close.
class WavWriter {
public:
    bool open(const std::string& path, int rate, int channels);
    void write(const int16_t* samples, std::size_t frames);
    bool close();
    ~WavWriter();

private:
    std::FILE* file = nullptr;
    int rate = 0;
    int channels = 0;
    uint64_t frames = 0;
};

// Video through ffmpeg: pictures piped in as raw frames at 70.086 per second
// into a temporary video, then muxed with the WAV into the output.
class VideoWriter {
public:
    bool open(const std::string& path, const std::string& temporaryFolder);
    bool write(const uint32_t* picture);
    // Finishes the video with the given WAV as its sound track.
    bool close(const std::string& wavPath);
    ~VideoWriter();

private:
    std::string outputPath;
    std::string silentPath;
    std::FILE* pipe = nullptr;
    pid_t child = -1;
};

// Runs a program with arguments (no shell); its exit status, or -1.
int runProgram(const std::vector<std::string>& args);

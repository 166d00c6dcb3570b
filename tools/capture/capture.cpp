// demo-capture: options, the virtual machine run and the wiring of outputs.
#include "capture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>

#include "capture_outputs.h"
#include "platform/video.h"
#include "platform/virtual/picture_hash.h"
#include "runner/music_clock.h"
#include "runner/part_table.h"
#include "runner/show.h"

namespace {

const char usage[] =
    "usage: demo-capture [options] [-- show switches]\n"
    "Plays the show on a deterministic virtual machine, as fast as it can, in\n"
    "the current folder (which holds zumtrack.xm and gfx/).\n"
    "  --out FILE        video with sound (.mp4 or .mkv, through ffmpeg)\n"
    "  --frames DIR      one PNG per refresh, DIR/000123.png\n"
    "  --from N, --to N, --every N   which refreshes --frames writes\n"
    "  --wav FILE        the sound as 16-bit PCM WAV\n"
    "  --trace FILE      CSV: refresh,part,refreshCount,position,row,hash\n"
    "  --keys LIST       keys as REFRESH:KEY,... (KEY a character or esc, space,\n"
    "                    enter, left, right, up, down, f1)\n"
    "  --until N         Escape at refresh N\n"
    "  --no-vbe          a machine without a graphical display\n"
    "  --no-sound-card   a machine without a sound card\n"
    "  --no-refresh-rate a machine whose display refresh cannot be measured\n";

bool parseNumber(const char* text, uint32_t& value) {
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    unsigned long long parsed = std::strtoull(text, &end, 10);
    if (*end != '\0' || parsed > UINT32_MAX || text[0] == '-') return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

}  // namespace

bool parseKeyList(const std::string& list, std::vector<ScriptedKey>& keys, std::string& error) {
    static const std::map<std::string, std::vector<int>> named = {
        {"esc", {27}},    {"space", {32}},   {"enter", {13}},   {"left", {0, 75}},
        {"right", {0, 77}}, {"up", {0, 72}}, {"down", {0, 80}}, {"f1", {0, 59}},
    };
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        // A lone "," key: "REFRESH:," then the next entry.
        size_t colon = list.find(':', start);
        if (colon != std::string::npos && comma == colon + 1) comma = list.find(',', comma + 1);
        std::string entry = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        colon = entry.find(':');
        uint32_t refresh = 0;
        if (colon == std::string::npos || !parseNumber(entry.substr(0, colon).c_str(), refresh)) {
            error = "bad key entry \"" + entry + "\" (want REFRESH:KEY)";
            return false;
        }
        std::string key = entry.substr(colon + 1);
        if (key.size() == 1) {
            keys.push_back({refresh, static_cast<unsigned char>(key[0])});
        } else if (auto it = named.find(key); it != named.end()) {
            for (int code : it->second) keys.push_back({refresh, code});
        } else {
            error = "unknown key \"" + key + "\"";
            return false;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

std::optional<CaptureOptions> parseCaptureOptions(int argc, const char* const* argv, std::string& error) {
    CaptureOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        auto number = [&](uint32_t& out) {
            const char* text = value();
            if (text == nullptr) return false;
            if (!parseNumber(text, out)) {
                error = arg + " needs a number, not \"" + text + "\"";
                return false;
            }
            return true;
        };
        if (arg == "--") {
            for (++i; i < argc; ++i) options.showArgs.push_back(argv[i]);
        } else if (arg == "--out" || arg == "--frames" || arg == "--wav" || arg == "--trace" || arg == "--keys") {
            const char* text = value();
            if (text == nullptr) return std::nullopt;
            if (arg == "--out") options.videoPath = text;
            if (arg == "--frames") options.framesDir = text;
            if (arg == "--wav") options.wavPath = text;
            if (arg == "--trace") options.tracePath = text;
            if (arg == "--keys" && !parseKeyList(text, options.keys, error)) return std::nullopt;
        } else if (arg == "--from") {
            if (!number(options.from)) return std::nullopt;
        } else if (arg == "--to") {
            if (!number(options.to)) return std::nullopt;
        } else if (arg == "--every") {
            if (!number(options.every)) return std::nullopt;
            if (options.every == 0) {
                error = "--every needs a number above 0";
                return std::nullopt;
            }
        } else if (arg == "--until") {
            uint32_t refresh = 0;
            if (!number(refresh)) return std::nullopt;
            options.keys.push_back({refresh, 27});
        } else if (arg == "--no-vbe") {
            options.noVbe = true;
        } else if (arg == "--no-sound-card") {
            options.noSoundCard = true;
        } else if (arg == "--no-refresh-rate") {
            options.noRefreshRate = true;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    if (!options.videoPath.empty()) {
        std::string ext = std::filesystem::path(options.videoPath).extension().string();
        if (ext != ".mp4" && ext != ".mkv") {
            error = "--out wants a .mp4 or .mkv file";
            return std::nullopt;
        }
    }
    return options;
}

int runCapture(const CaptureOptions& options) {
    VirtualMachineOptions machineOptions;
    machineOptions.graphicalDisplay = !options.noVbe;
    machineOptions.soundCard = !options.noSoundCard;
    if (options.noRefreshRate) machineOptions.refreshRateMilliHertz = 0;
    machineOptions.keys = options.keys;
    VirtualMachine machine(machineOptions);

    // The video needs the sound as a file; without --wav it goes to a
    // temporary one.
    std::string temporaryFolder;
    std::string wavPath = options.wavPath;
    if (!options.videoPath.empty()) {
        char pattern[] = "/tmp/demo-capture-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            std::cerr << "demo-capture: cannot make a temporary folder\n";
            return 2;
        }
        temporaryFolder = pattern;
        if (wavPath.empty()) wavPath = temporaryFolder + "/sound.wav";
    }
    if (!options.framesDir.empty()) std::filesystem::create_directories(options.framesDir);

    std::FILE* trace = nullptr;
    if (!options.tracePath.empty()) {
        trace = std::fopen(options.tracePath.c_str(), "w");
        if (trace == nullptr) {
            std::cerr << "demo-capture: cannot write " << options.tracePath << "\n";
            return 2;
        }
        std::fputs("refresh,part,refreshCount,position,row,hash\n", trace);
    }
    WavWriter wav;
    bool wavOpen = false;
    VideoWriter video;
    if (!options.videoPath.empty() && !video.open(options.videoPath, temporaryFolder)) {
        std::cerr << "demo-capture: cannot start ffmpeg for " << options.videoPath << "\n";
        return 2;
    }

    bool failed = false;
    std::vector<uint32_t> picture(displayWidth * displayHeight);
    machine.onText = [](int stream, std::string_view text) {
        std::FILE* out = stream == 2 ? stderr : stdout;
        std::fwrite(text.data(), 1, text.size(), out);
        std::fflush(out);
    };
    machine.onRefresh = [&](uint32_t refresh, const DisplayMemory&) {
        displayPicture(picture.data());
        if (trace != nullptr) {
            std::fprintf(trace, "%u,%d,%d,%d,%d,%016llx\n", refresh, runningPart, refreshCount.load(),
                         musicPosition.load(), musicRow.load(),
                         static_cast<unsigned long long>(hashPicture(picture.data())));
        }
        if (!options.framesDir.empty() && refresh >= options.from && refresh <= options.to &&
            (refresh - options.from) % options.every == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "/%06u.png", refresh);
            if (!writePng(options.framesDir + name, picture.data())) failed = true;
        }
        if (!options.videoPath.empty() && !video.write(picture.data())) failed = true;
    };
    machine.onAudio = [&](const int16_t* samples, std::size_t frames, int channels) {
        if (wavPath.empty()) return;
        if (!wavOpen) {
            wavOpen = wav.open(wavPath, machine.mixingRate(), channels);
            if (!wavOpen) failed = true;
        }
        wav.write(samples, frames);
    };

    installMachine(&machine);
    std::vector<const char*> argv{"demo"};
    for (const std::string& arg : options.showArgs) argv.push_back(arg.c_str());
    int status = runShow(static_cast<int>(argv.size()), argv.data());

    if (trace != nullptr && std::fclose(trace) != 0) failed = true;
    if (wavOpen && !wav.close()) failed = true;
    if (!options.videoPath.empty()) {
        if (!wavOpen) {
            // Nothing was shown; no video to make.
            failed = true;
        } else if (!video.close(wavPath)) {
            failed = true;
        }
    }
    if (!temporaryFolder.empty()) std::filesystem::remove_all(temporaryFolder);
    if (failed) {
        std::cerr << "demo-capture: writing an output failed\n";
        return 2;
    }
    return status;
}

int runCapture(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    std::string error;
    std::optional<CaptureOptions> options = parseCaptureOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "demo-capture: %s\n%s", error.c_str(), usage);
        return 2;
    }
    return runCapture(*options);
}

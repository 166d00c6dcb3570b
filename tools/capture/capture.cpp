// demo-capture: its command line (options, key lists, help).
#include "capture.h"
#include "progress.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

// Printed to standard output by --help or -h.
const char usage[] =
    "usage: demo-capture [options] [-- show switches]\n"
    "Plays the show on a deterministic virtual machine, as fast as it can, in\n"
    "the current folder (which holds zumtrack.xm and gfx/).\n"
    "  --out FILE        video with sound, through ffmpeg: .mp4 is H.264 and AAC,\n"
    "                    .mkv a lossless master (Ut Video RGB and FLAC)\n"
    "  --size SIZE       the video's picture: native (320x200 stored, shown 4:3),\n"
    "                    960 (1280x960), 1080 (1440x1080) or 2160 (2880x2160);\n"
    "                    .mp4 defaults to 960, .mkv to native\n"
    "  --frames DIR      one PNG per refresh, DIR/000123.png\n"
    "  --from N, --to N, --every N   which refreshes --frames writes\n"
    "  --wav FILE        the sound as 16-bit PCM WAV\n"
    "  --trace FILE      CSV: refresh,part,refreshCount,position,row,hash\n"
    "  --keys LIST       keys as REFRESH:KEY,... (KEY a character or esc, space,\n"
    "                    enter, left, right, up, down, f1)\n"
    "  --until N         Escape at refresh N\n"
    "  --no-vbe          a machine without a graphical display\n"
    "  --no-sound-card   a machine without a sound card\n"
    "  --no-refresh-rate a machine whose display refresh cannot be measured\n"
    "On a terminal, standard error shows a progress line (refresh, part, speed\n"
    "as a multiple of real time, time left) and a summary at the end.\n"
    "Every output is checked before the show starts, written under a temporary\n"
    "name and renamed when complete. The first failed write stops the capture\n"
    "(status 2) and removes the unfinished outputs. Ctrl+C (SIGINT) or SIGTERM\n"
    "stops the show where it is and finishes every output cleanly: the trace,\n"
    "the WAV and the video hold the refreshes shown so far and the video is\n"
    "playable; the status is then 130 (SIGINT) or 143 (SIGTERM). When the show\n"
    "itself ends early with an error, its status is returned and no video is\n"
    "written.\n";

// Decimal digits only: no sign, no spaces, nothing after.
bool parseNumber(const char* text, uint32_t& value) {
    // Null or empty text is rejected, and the value is left untouched on any failure.
    if (text == nullptr || *text == '\0') return false;
    uint64_t parsed = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        parsed = parsed * 10 + static_cast<uint64_t>(*c - '0');
        // Checking after every digit keeps the 64-bit sum from overflowing: at most UINT32_MAX ×
        // 10 + 9. "4294967296" fails on its last digit.
        if (parsed > UINT32_MAX) return false;
    }
    value = static_cast<uint32_t>(parsed);
    return true;
}

}  // namespace

// Entries are REFRESH:KEY separated by commas and are appended to keys, so earlier entries stay.
// On the first bad entry, the function sets error and returns false, keeping whatever this call
// already appended.
bool parseKeyList(const std::string& list, std::vector<ScriptedKey>& keys, std::string& error) {
    static const std::map<std::string, std::vector<int>> named = {
        {"esc", {27}},    {"space", {32}},   {"enter", {13}},   {"left", {0, 75}},
        {"right", {0, 77}}, {"up", {0, 72}}, {"down", {0, 80}}, {"f1", {0, 59}},
    };
    size_t start = 0;
    // `<=` lets an empty list or a trailing comma produce an empty entry, which then fails as a
    // bad entry. Example: "1:a," fails on its second, empty entry.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        // A lone "," key: "REFRESH:," then the next entry.
        size_t colon = list.find(':', start);
        // A comma right after the colon is the key itself, so the entry ends at the next comma.
        // Example: "5:,,7:a" gives the entries "5:," and "7:a".
        if (colon != std::string::npos && comma == colon + 1) comma = list.find(',', comma + 1);
        std::string entry = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        colon = entry.find(':');
        uint32_t refresh = 0;
        if (colon == std::string::npos || !parseNumber(entry.substr(0, colon).c_str(), refresh)) {
            error = "bad key entry \"" + entry + "\" (want REFRESH:KEY)";
            return false;
        }
        std::string key = entry.substr(colon + 1);
        // A single character is its own code, cast through unsigned char so it is never negative;
        // "5:a" gives 97. Longer keys must match a name exactly, so "Esc" is unknown.
        if (key.size() == 1) {
            keys.push_back({refresh, static_cast<unsigned char>(key[0])});
        } else if (auto it = named.find(key); it != named.end()) {
            // Extended keys push a 0 and then the scan code at the same refresh.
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

// Walks argv from index 1 and stops with error set at the first problem. Repeating --out,
// --frames, --wav, --trace, --size, --from, --to or --every replaces the earlier value, while
// --keys and --until add to one shared key list.
std::optional<CaptureOptions> parseCaptureOptions(int argc, const char* const* argv, std::string& error) {
    CaptureOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Consumes the following argument by advancing i, so the loop skips it.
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
            // Everything after "--" goes to the show unchecked.
            for (++i; i < argc; ++i) options.showArgs.push_back(argv[i]);
        } else if (arg == "--out" || arg == "--frames" || arg == "--wav" || arg == "--trace" || arg == "--keys") {
            const char* text = value();
            if (text == nullptr) return std::nullopt;
            if (arg == "--out") options.videoPath = text;
            if (arg == "--frames") options.framesDir = text;
            if (arg == "--wav") options.wavPath = text;
            if (arg == "--trace") options.tracePath = text;
            if (arg == "--keys" && !parseKeyList(text, options.keys, error)) return std::nullopt;
        } else if (arg == "--size") {
            const char* text = value();
            if (text == nullptr) return std::nullopt;
            static const std::map<std::string, int> sizes = {
                {"native", 0}, {"960", 960}, {"1080", 1080}, {"2160", 2160}};
            auto size = sizes.find(text);
            if (size == sizes.end()) {
                error = std::string("--size wants native, 960, 1080 or 2160, not \"") + text + "\"";
                return std::nullopt;
            }
            options.videoLines = size->second;
        } else if (arg == "--from") {
            if (!number(options.from)) return std::nullopt;
        } else if (arg == "--to") {
            if (!number(options.to)) return std::nullopt;
        } else if (arg == "--every") {
            if (!number(options.every)) return std::nullopt;
            // --every 0 is rejected.
            if (options.every == 0) {
                error = "--every needs a number above 0";
                return std::nullopt;
            }
        } else if (arg == "--until") {
            uint32_t refresh = 0;
            if (!number(refresh)) return std::nullopt;
            // --until is an Escape (27) keypress at refresh N, added alongside any --keys entries.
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
#if defined(__EMSCRIPTEN__)
    if (!options.videoPath.empty() || !options.framesDir.empty()) {
        error = "--out and --frames are not available in the WebAssembly build";
        return std::nullopt;
    }
#endif
    if (!options.videoPath.empty()) {
        // The extension is compared case-sensitively, so ".MP4" is rejected.
        std::string ext = std::filesystem::path(options.videoPath).extension().string();
        if (ext != ".mp4" && ext != ".mkv") {
            error = "--out wants a .mp4 or .mkv file";
            return std::nullopt;
        }
    }
    // --from and --to are compared only after every argument is read, so their order on the
    // command line does not matter.
    if (options.from > options.to) {
        error = "--from " + std::to_string(options.from) + " comes after --to " + std::to_string(options.to);
        return std::nullopt;
    }
    return options;
}

int runCapture(int argc, char** argv) {
    // --help is looked for before parsing, so it works even beside bad options. The search stops
    // at "--", leaving any --help after it to the show.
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
        std::fprintf(stderr, "demo-capture: %s (see demo-capture --help)\n", error.c_str());
        // A bad command line ends with status 2 and a pointer to the help.
        return 2;
    }
    options->progress = ProgressLine::wanted();
    // Hands the parsed options to the runCapture overload that takes CaptureOptions, which returns
    // its status.
    return runCapture(*options);
}

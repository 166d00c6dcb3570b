// Picture files for tests: Targa files written byte by byte, and a scratch
// folder that the test can work in as the current directory.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fixture {

struct TargaHeader {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 2;
    uint16_t colourMapFirst = 0;
    uint16_t colourMapLength = 0;
    uint8_t colourMapBits = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 24;
    uint8_t descriptor = 0;
};

inline void putWord(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 255));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The 18 header bytes followed by an identification field of idLength bytes.
inline std::vector<uint8_t> headerBytes(const TargaHeader& h) {
    std::vector<uint8_t> out;
    out.push_back(h.idLength);
    out.push_back(h.colourMapType);
    out.push_back(h.imageType);
    putWord(out, h.colourMapFirst);
    putWord(out, h.colourMapLength);
    out.push_back(h.colourMapBits);
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, h.width);
    putWord(out, h.height);
    out.push_back(h.depth);
    out.push_back(h.descriptor);
    for (int i = 0; i < h.idLength; ++i) out.push_back(static_cast<uint8_t>(0xA0 + i));
    return out;
}

inline void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// Pixels in file order (bottom row first), each `bytes` long, as run-length
// packets: runs of equal pixels become run packets, the rest literal packets,
// both at most 128 long and free to cross rows.
inline std::vector<uint8_t> runLengthEncode(const std::vector<uint8_t>& pixels, std::size_t bytes) {
    std::vector<uint8_t> out;
    std::size_t count = pixels.size() / bytes;
    auto same = [&](std::size_t a, std::size_t b) {
        return std::equal(pixels.begin() + a * bytes, pixels.begin() + (a + 1) * bytes, pixels.begin() + b * bytes);
    };
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run)) ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), pixels.begin() + i * bytes, pixels.begin() + (i + 1) * bytes);
            i += run;
            continue;
        }
        std::size_t literal = 1;
        while (i + literal < count && literal < 128 && !(i + literal + 1 < count && same(i + literal, i + literal + 1)))
            ++literal;
        out.push_back(static_cast<uint8_t>(literal - 1));
        out.insert(out.end(), pixels.begin() + i * bytes, pixels.begin() + (i + literal) * bytes);
        i += literal;
    }
    return out;
}

// A true-colour picture of one colour (blue, green, red, fourth byte), 32-bit
// in the file, uncompressed.
inline std::vector<uint8_t> solidTrueColour(uint16_t width, uint16_t height, uint8_t b, uint8_t g, uint8_t r,
                                            uint8_t a) {
    std::vector<uint8_t> out = headerBytes({.imageType = 2, .width = width, .height = height, .depth = 32});
    for (int i = 0; i < width * height; ++i) append(out, {b, g, r, a});
    return out;
}

// An 8-bit picture with a 24-bit colour map of `entries` greys, all pixels
// holding the same index.
inline std::vector<uint8_t> solidIndexed(uint16_t width, uint16_t height, uint8_t index, uint16_t entries = 4) {
    std::vector<uint8_t> out = headerBytes({.colourMapType = 1,
                                            .imageType = 1,
                                            .colourMapLength = entries,
                                            .colourMapBits = 24,
                                            .width = width,
                                            .height = height,
                                            .depth = 8});
    for (int e = 0; e < entries; ++e) append(out, {uint8_t(e), uint8_t(e), uint8_t(e)});
    for (int i = 0; i < width * height; ++i) out.push_back(index);
    return out;
}

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

// A fresh folder under the system's temporary folder, made the current
// directory while the object lives; the old directory is restored and the
// folder removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() : previous(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "show-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        std::filesystem::current_path(folder);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(folder, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }

private:
    std::filesystem::path previous;
    std::filesystem::path folder;
};

// Makes an existing folder the current directory while the object lives.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& folder) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous;
};

}  // namespace fixture

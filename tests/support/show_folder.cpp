// Temporary show folders and short modules for tests.
#include "support/show_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v));
    put16(out, static_cast<uint16_t>(v >> 16));
}

void putText(std::vector<uint8_t>& out, const char* text, size_t size) {
    for (size_t i = 0; i < size; ++i) out.push_back(*text ? static_cast<uint8_t>(*text++) : 0);
}

}  // namespace

void writeShortModule(const std::string& path, int orders) {
    constexpr int channels = 4;
    std::vector<uint8_t> xm;
    putText(xm, "Extended Module: ", 17);
    putText(xm, "short test module", 20);
    xm.push_back(0x1A);
    putText(xm, "show tests", 20);
    put16(xm, 0x0104);
    put32(xm, 276);              // header size from here
    put16(xm, static_cast<uint16_t>(orders));
    put16(xm, 0);                // restart position
    put16(xm, channels);
    put16(xm, 1);                // patterns
    put16(xm, 0);                // instruments
    put16(xm, 1);                // linear frequencies
    put16(xm, 6);                // speed
    put16(xm, 125);              // BPM
    for (int i = 0; i < 256; ++i) xm.push_back(0);
    // One pattern of 64 empty rows: one packed "nothing" byte per channel.
    put32(xm, 9);
    xm.push_back(0);
    put16(xm, 64);
    put16(xm, 64 * channels);
    for (int i = 0; i < 64 * channels; ++i) xm.push_back(0x80);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    std::fwrite(xm.data(), 1, xm.size(), file);
    std::fclose(file);
}

bool generatedPicturesExist() {
    return fs::exists(fs::path(SHOW_DIR) / "gfx" / "digi.tga");
}

TemporaryShowFolder::TemporaryShowFolder(int orders, bool withPictures) {
    char pattern[] = "/tmp/show-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    if (withPictures) {
        fs::create_directories(fs::path(folder) / "gfx");
        for (const auto& entry : fs::directory_iterator(fs::path(SHOW_DIR) / "gfx")) {
            fs::create_symlink(entry.path(), fs::path(folder) / "gfx" / entry.path().filename());
        }
    }
    if (orders > 0) writeShortModule(folder + "/zumtrack.xm", orders);
    previous = fs::current_path().string();
    fs::current_path(folder);
}

TemporaryShowFolder::~TemporaryShowFolder() {
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void TemporaryShowFolder::removePicture(const std::string& name) {
    fs::remove(fs::path(folder) / "gfx" / name);
}

// Entry point of the music generator: composes the song and writes it as
// zumtrack.xm.
#include "music/music.h"

#include <cstdio>
#include <exception>
#include <fstream>

#include "music/arrangement.h"
#include "music/xm_writer.h"

// Composing and encoding both run inside the try, so any exception they throw becomes one stderr
// line and false. The file is opened only after encoding succeeds, so a failed composition leaves
// an existing file untouched; a failed open or write also returns false.
bool writeMusic(const std::string& path) {
    try {
        const std::vector<uint8_t> bytes = encodeXm(composeSong());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            return false;
        }
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "assetgen: write failed for %s\n", path.c_str());
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "assetgen: music: %s\n", error.what());
        return false;
    }
}

// Writes the show's generated assets into a folder: gfx/*.tga and zumtrack.xm.
#include <cstdio>
#include <filesystem>
#include <string>

#include "music/music.h"
#include "pictures/pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen OUTPUT-FOLDER\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out / "gfx");
    if (!writePictures((out / "gfx").string())) return 1;
    if (!writeMusic((out / "zumtrack.xm").string())) return 1;
    return 0;
}

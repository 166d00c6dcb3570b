// Finding and opening files by DOS paths: backslashes and letter case.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/dos_files.h"
#include "support/targa_fixture.h"

namespace {

struct LookupCase {
    const char* dosPath;
    const char* found;  // "" when nothing matches
};

TEST(DosFiles, FindsByBackslashPathInAnyLetterCase) {
    fixture::ScratchFolder folder;
    fixture::writeFile("GFX/DIGI.TGA", {1});
    fixture::writeFile("gfx/font1.tga", {2});  // gfx beside GFX: both are searched
    fixture::writeFile("Music/ZumTrack.xm", {3});
    fixture::writeFile("top.TGA", {4});
    fixture::writeFile("GFX/sub/Deep.tga", {5});
    std::filesystem::create_directories("gfx/folder.tga");

    const LookupCase cases[] = {
        {"gfx\\digi.tga", "GFX/DIGI.TGA"},
        {"GFX\\DIGI.TGA", "GFX/DIGI.TGA"},
        {"gfx/digi.tga", "GFX/DIGI.TGA"},
        {"Gfx\\Digi.Tga", "GFX/DIGI.TGA"},
        {"gfx\\font1.tga", "gfx/font1.tga"},
        {"gfx\\\\font1.tga", "gfx/font1.tga"},
        {"music\\zumtrack.xm", "Music/ZumTrack.xm"},
        {"top.tga", "top.TGA"},
        {"gfx\\sub\\deep.tga", "GFX/sub/Deep.tga"},
        {".\\gfx\\digi.tga", "./GFX/DIGI.TGA"},
        {"gfx\\missing.tga", ""},
        {"nofolder\\digi.tga", ""},
        {"gfx\\folder.tga", ""},  // a folder is not a file
        {"gfx", ""},
        {"", ""},
        {"digi.tga", ""},
    };
    for (const LookupCase& c : cases) EXPECT_EQ(findDosFile(c.dosPath), c.found) << c.dosPath;
}

TEST(DosFiles, AbsoluteBackslashPath) {
    fixture::ScratchFolder folder;
    fixture::writeFile("GFX/DIGI.TGA", {1});
    std::string dosPath = folder.path().string() + "\\gfx\\digi.tga";
    for (char& c : dosPath) {
        if (c == '/') c = '\\';
    }
    EXPECT_EQ(findDosFile(dosPath), (folder.path() / "GFX/DIGI.TGA").string());
}

TEST(DosFiles, OpensRawBytes) {
    fixture::ScratchFolder folder;
    const std::vector<uint8_t> bytes{0x0D, 0x0A, 0x1A, 0x00, 0xFF, 0x0A};
    fixture::writeFile("GFX/DIGI.TGA", bytes);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openDosFile("gfx\\digi.tga"), &std::fclose);
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> read(16);
    read.resize(std::fread(read.data(), 1, read.size(), file.get()));
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(openDosFile("gfx\\none.tga"), nullptr);
}

}  // namespace

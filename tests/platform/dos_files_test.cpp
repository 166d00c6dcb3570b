// Finding and opening files by DOS paths: backslashes and letter case, only
// regular files, never a blocking open, and reads with a bound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// Anything that is not a regular file in a file's place is not found: a FIFO
// (whose open would wait for a writer and whose reads may never end), a
// device, a folder. A link to a regular file is found.
TEST(DosFiles, OnlyRegularFilesAreFiles) {
    fixture::ScratchFolder folder;
    fixture::writeFile("gfx/real.tga", {1, 2, 3});
    ASSERT_EQ(::mkfifo("gfx/pipe.tga", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "gfx/zero.tga");
    std::filesystem::create_symlink("/dev/null", "gfx/null.tga");
    std::filesystem::create_symlink("real.tga", "gfx/link.tga");
    std::filesystem::create_symlink("pipe.tga", "gfx/linkedpipe.tga");
    std::filesystem::create_directories("ZUMTRACK.XM");

    const LookupCase cases[] = {
        {"gfx\\real.tga", "gfx/real.tga"},
        {"gfx\\link.tga", "gfx/link.tga"},
        {"gfx\\pipe.tga", ""},
        {"gfx\\linkedpipe.tga", ""},
        {"gfx\\zero.tga", ""},
        {"gfx\\null.tga", ""},
        {"zumtrack.xm", ""},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(findDosFile(c.dosPath), c.found) << c.dosPath;
        // A failing open would wait here for a writer of the FIFO forever.
        std::FILE* file = openDosFile(c.dosPath);
        EXPECT_EQ(file != nullptr, *c.found != '\0') << c.dosPath;
        if (file != nullptr) std::fclose(file);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(readDosFile(c.dosPath, 100, bytes), *c.found ? DosRead::ok : DosRead::notFound) << c.dosPath;
    }
}

TEST(DosFiles, ReadsWholeFilesUpToTheBound) {
    fixture::ScratchFolder folder;
    std::vector<uint8_t> content(3000);
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7);
    fixture::writeFile("Music/ZUMTRACK.XM", content);
    fixture::writeFile("empty.xm", {});
    struct Case {
        const char* dosPath;
        std::size_t bound;
        DosRead result;
        std::size_t size;
    };
    const Case cases[] = {
        {"music\\zumtrack.xm", 3000, DosRead::ok, 3000},
        {"music\\zumtrack.xm", 1 << 20, DosRead::ok, 3000},
        {"music\\zumtrack.xm", 2999, DosRead::tooLarge, 0},
        {"music\\zumtrack.xm", 0, DosRead::tooLarge, 0},
        {"empty.xm", 0, DosRead::ok, 0},
        {"missing.xm", 10, DosRead::notFound, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes{9, 9};
        EXPECT_EQ(readDosFile(c.dosPath, c.bound, bytes), c.result) << c.dosPath << " " << c.bound;
        EXPECT_EQ(bytes.size(), c.size) << c.dosPath << " " << c.bound;
        if (c.result == DosRead::ok) {
            EXPECT_EQ(bytes, std::vector<uint8_t>(content.begin(), content.begin() + c.size));
        }
    }
}

// A file far larger than its bound (sparse: it takes no disk) is refused
// after reading one byte past the bound, not read whole.
TEST(DosFiles, RefusesAHugeFileWithoutReadingIt) {
    fixture::ScratchFolder folder;
    {
        std::FILE* file = std::fopen("big.xm", "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    std::filesystem::resize_file("big.xm", std::uintmax_t{8} << 30);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(readDosFile("big.xm", 1 << 20, bytes), DosRead::tooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_LT(bytes.capacity(), std::size_t{4} << 20);
}

}  // namespace

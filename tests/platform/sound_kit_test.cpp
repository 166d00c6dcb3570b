// The sound kit's own errors on the virtual machine: each failing call
// answers false and leaves its code and message text for the show's
// "MIDAS error: %s" line.
#include "platform/sound_kit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/module_player.h"
#include "platform/virtual/virtual_machine.h"
#include "support/test_module.h"

namespace {

class SoundKit : public ::testing::Test {
protected:
    void SetUp() override {
        installMachine(&machine);
        ASSERT_TRUE(soundStartUp());
        ASSERT_TRUE(soundDetectCard());
        ASSERT_TRUE(soundInit());
        char name[] = "/tmp/sound_kit_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override {
        soundClose();
        for (const std::string& file : written) std::remove(file.c_str());
        rmdir(folder.c_str());
    }
    std::string writeFile(const std::string& name, const std::string& bytes) {
        std::string path = folder + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return path;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        written.push_back(path);
        return path;
    }
    // The call answered false and left the code with its message.
    static void expectError(bool answer, int code, const char* message) {
        EXPECT_FALSE(answer);
        EXPECT_EQ(soundLastError(), code);
        EXPECT_STREQ(soundErrorMessage(soundLastError()), message);
    }

    VirtualMachine machine;
    std::string folder;
    std::vector<std::string> written;
};

TEST_F(SoundKit, ModulesThatCannotBeLoadedSayWhy) {
    struct Case {
        const char* name;
        const char* file;      // nullptr: not written at all
        const char* bytes;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"missing", nullptr, "", soundErrorFileOpen, "Unable to open file"},
        {"empty", "empty.xm", "", soundErrorInvalidModule, "Invalid module file"},
        {"text", "text.xm", "this is not a module, only some words in a file", soundErrorInvalidModule,
         "Invalid module file"},
        {"cut header", "cut.xm", "Extended Module: ", soundErrorInvalidModule, "Invalid module file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.file != nullptr ? writeFile(c.file, c.bytes) : folder + "/nothing.xm";
        SoundModule module = soundLoadModule(path.c_str());
        EXPECT_EQ(module, nullptr);
        expectError(module != nullptr, c.code, c.message);
    }
    // Not regular files: never opened, never read (a FIFO would block the
    // open, /dev/zero never ends), whatever their name says.
    std::filesystem::create_directory(folder + "/folder.xm");
    ASSERT_EQ(::mkfifo((folder + "/pipe.xm").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder + "/zero.xm");
    // Larger than any tracker's module (sparse: it takes no disk).
    std::filesystem::resize_file(writeFile("huge.xm", ""), moduleMaxBytes + 1);
    const Case oddFiles[] = {
        {"a folder", "folder.xm", nullptr, soundErrorFileOpen, "Unable to open file"},
        {"a FIFO", "pipe.xm", nullptr, soundErrorFileOpen, "Unable to open file"},
        {"a link to /dev/zero", "zero.xm", nullptr, soundErrorFileOpen, "Unable to open file"},
        {"over 64 MB", "huge.xm", nullptr, soundErrorFileTooLarge, "Module file too large"},
    };
    for (const Case& c : oddFiles) {
        SCOPED_TRACE(c.name);
        SoundModule module = soundLoadModule((folder + "/" + c.file).c_str());
        EXPECT_EQ(module, nullptr);
        expectError(module != nullptr, c.code, c.message);
    }
    std::filesystem::remove(folder + "/folder.xm");
    std::filesystem::remove(folder + "/pipe.xm");
    std::filesystem::remove(folder + "/zero.xm");

    // A good module after them loads, and a success leaves the code alone.
    std::string good = folder + "/good.xm";
    ASSERT_TRUE(writeTestModule(good, 1, 16));
    written.push_back(good);
    SoundModule module = soundLoadModule(good.c_str());
    EXPECT_NE(module, nullptr);
    EXPECT_EQ(soundLastError(), soundErrorFileTooLarge);
    EXPECT_TRUE(soundFreeModule(module));
}

// The module is found by the rules of the pictures: its name in any letter
// case, as files from DOS often come in capitals.
TEST_F(SoundKit, ModuleIsFoundInAnyLetterCase) {
    std::string upper = folder + "/ZUMTRACK.XM";
    ASSERT_TRUE(writeTestModule(upper, 1, 16));
    written.push_back(upper);
    for (const char* name : {"zumtrack.xm", "ZumTrack.Xm", "ZUMTRACK.XM"}) {
        SoundModule module = soundLoadModule((folder + "/" + name).c_str());
        EXPECT_NE(module, nullptr) << name;
        EXPECT_TRUE(soundFreeModule(module)) << name;
    }
    EXPECT_EQ(soundLoadModule((folder + "/zumtrack.mod").c_str()), nullptr);
    EXPECT_EQ(soundLastError(), soundErrorFileOpen);
}

TEST_F(SoundKit, CallsOnNothingOrOutOfRangeFail) {
    std::string good = folder + "/good.xm";
    ASSERT_TRUE(writeTestModule(good, 1, 16));
    written.push_back(good);
    SoundModule module = soundLoadModule(good.c_str());
    ASSERT_NE(module, nullptr);

    // Stop when nothing plays, and stop of a module that is not the one playing.
    expectError(soundStopModule(module), soundErrorNotPlaying, "Module is not playing");
    ASSERT_TRUE(soundPlayModule(module, 0));
    int other = 0;
    expectError(soundStopModule(reinterpret_cast<SoundModule>(&other)), soundErrorNotPlaying,
                "Module is not playing");
    EXPECT_TRUE(soundStopModule(module));
    expectError(soundStopModule(module), soundErrorNotPlaying, "Module is not playing");

    // Free or play a module the kit does not hold, or one freed already.
    expectError(soundFreeModule(reinterpret_cast<SoundModule>(&other)), soundErrorBadModule,
                "Invalid module handle");
    expectError(soundPlayModule(reinterpret_cast<SoundModule>(&other), 0), soundErrorBadModule,
                "Invalid module handle");
    EXPECT_TRUE(soundFreeModule(module));
    expectError(soundFreeModule(module), soundErrorBadModule, "Invalid module handle");

    // A timer rate at or below 0.
    for (int32_t milliHertz : {0, -1, -70086}) {
        SCOPED_TRACE(milliHertz);
        expectError(soundSetRefreshCallbacks(milliHertz, true, nullptr, nullptr, nullptr), soundErrorTimer,
                    "Unable to install timer");
    }
    EXPECT_TRUE(soundSetRefreshCallbacks(1, true, nullptr, nullptr, nullptr));
    EXPECT_TRUE(soundRemoveRefreshCallbacks());
}

TEST_F(SoundKit, BeforeStartUpOrInitialisationNothingWorks) {
    soundClose();
    resetSoundKit();
    expectError(soundDetectCard(), soundErrorNotStarted, "Sound system not started");
    expectError(soundInit(), soundErrorNotStarted, "Sound system not started");
    ASSERT_TRUE(soundStartUp());
    expectError(soundLoadModule("zumtrack.xm") != nullptr, soundErrorNotInitialised, "Sound system not initialized");
    PlayStatus status{};
    expectError(soundGetPlayStatus(&status), soundErrorNotInitialised, "Sound system not initialized");
    expectError(soundRemoveRefreshCallbacks(), soundErrorNotInitialised, "Sound system not initialized");
}

TEST_F(SoundKit, CodesOutsideTheTableAreAnUndefinedError) {
    for (int code : {-1, static_cast<int>(soundErrorCount), 1000}) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(soundErrorMessage(code), "Undefined error");
    }
    EXPECT_STREQ(soundErrorMessage(soundOk), "OK");
    EXPECT_STREQ(soundErrorMessage(soundErrorTimer), "Unable to install timer");
}

}  // namespace

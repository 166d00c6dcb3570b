// The program's start-up, notices, exit statuses and the keys between parts,
// on the virtual machine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/frame.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/video.h"
#include "platform/virtual/virtual_machine.h"
#include "runner/assets.h"
#include "runner/music_clock.h"
#include "runner/part_table.h"
#include "runner/show.h"
#include "support/show_folder.h"
#include "support/virtual_show.h"

namespace {

std::vector<ScriptedKey> keysAt(uint32_t refresh, std::initializer_list<int> codes) {
    std::vector<ScriptedKey> keys;
    for (int code : codes) keys.push_back({refresh, code});
    return keys;
}

struct StartCase {
    const char* name;
    std::vector<std::string> args;
    bool display;
    bool soundCard;
    int32_t refreshRate;
    std::vector<ScriptedKey> keys;
    int status;
    std::string output;   // the start of the console output
};

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        if (!generatedPicturesExist()) GTEST_SKIP() << "the build has not generated the pictures";
    }
};

TEST_F(StartUp, SwitchesNoticesAndExitStatuses) {
    const std::string vbeNotice =
        "no univ no 32\nget a driver at http://www.scitechsoft.com/\npress x if you still want to see this.\n";
    const std::string dialog = "MIDAS Sound System v0.7.b1 configuration\n";
    const StartCase cases[] = {
        {"plain start", {}, true, true, 70086, {}, 0, "Loading music\n"},
        {"twice tsadam", {"-jamaikanbong", "-jamaikanbong"}, true, true, 70086, {}, 0,
         "tsadam.\ntsadam.\nLoading music\n"},
        {"refused after tsadam", {"-jamaikanbong", "-x", "-jamaikanbong"}, true, true, 70086, {}, 0,
         "tsadam.\nj\xC3\xA4h\xC3\xA4h.\n"},
        {"capital S refused", {"-Sound"}, true, true, 70086, {}, 0, "j\xC3\xA4h\xC3\xA4h.\n"},
        {"no VBE, declined", {}, false, true, 70086, keysAt(0, {'q'}), 1, vbeNotice},
        {"no VBE, end of input", {}, false, true, 70086, {}, 1, vbeNotice},
        {"no VBE, X", {}, false, true, 70086, keysAt(0, {'X'}), 0, vbeNotice + "Loading music\n"},
        {"grey switch skips the VBE query and opens the dialog", {"-skateboardingisnotacrime"}, false, true,
         70086, keysAt(0, {13}), 0, dialog},
        {"-s opens the dialog, left", {"-s"}, true, true, 70086, keysAt(0, {27}), 0, dialog},
        {"-setup opens the dialog, confirmed", {"-setup"}, true, true, 70086, keysAt(0, {13}), 0, dialog},
        {"no card: the dialog", {}, true, false, 70086, keysAt(0, {27}), 0, dialog},
        {"refresh not measurable, Escape", {}, true, true, 0, keysAt(0, {27}), 0,
         "the screen it hums"},
        {"refresh not measurable, other key", {}, true, true, 0, keysAt(0, {' '}), 0, "the screen it hums"},
    };
    for (const StartCase& c : cases) {
        TemporaryShowFolder folder(1);
        VirtualMachineOptions options;
        options.graphicalDisplay = c.display;
        options.soundCard = c.soundCard;
        options.refreshRateMilliHertz = c.refreshRate;
        options.keys = c.keys;
        ShowRun run = runShowVirtually(c.args, options);
        EXPECT_EQ(run.status, c.status) << c.name;
        // The dialog may clear the screen first; everything else starts the output.
        size_t at = run.output.find(c.output);
        EXPECT_TRUE(at == 0 || (at != std::string::npos && c.output == dialog)) << c.name << "\n" << run.output;
        bool normalEnd = c.status == 0 && run.output.find("Loading music") != std::string::npos;
        EXPECT_EQ(run.output.size() >= 6 && run.output.substr(run.output.size() - 6) == "quboz\n", normalEnd)
            << c.name << "\n" << run.output;
    }
}

TEST_F(StartUp, DialogLeftPrintsB) {
    TemporaryShowFolder folder(1);
    VirtualMachineOptions options;
    options.keys = keysAt(0, {27});
    ShowRun run = runShowVirtually({"-s"}, options);
    EXPECT_EQ(run.status, 0);
    // The dialog clears its page away; "b." ends the output on a line of its own.
    const std::string cleared = "\x1B[H\x1B[2Jb.\n";
    ASSERT_GE(run.output.size(), cleared.size());
    EXPECT_EQ(run.output.substr(run.output.size() - cleared.size()), cleared) << run.output;
    EXPECT_EQ(run.output.find("Loading music"), std::string::npos);
}

TEST_F(StartUp, RefreshNoticeEndsWithSignature) {
    TemporaryShowFolder folder(1);
    VirtualMachineOptions options;
    options.refreshRateMilliHertz = 0;
    options.keys = keysAt(0, {27});
    ShowRun run = runShowVirtually({}, options);
    EXPECT_EQ(run.status, 0);
    const std::string tail = "\n\nTry synchronizing to your display refresh. It's a kick!\n\n-QUBOX\n\n";
    ASSERT_GE(run.output.size(), tail.size());
    EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail) << run.output;
}

TEST_F(StartUp, KitFailuresEndWithMidasErrorAnd255) {
    {
        TemporaryShowFolder folder(0);  // no module at all
        ShowRun run = runShowVirtually({}, {});
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(run.output, "Loading music\nMIDAS error: Unable to open file\n");
    }
    {
        // A module the player refuses: the kit tells it from a missing file
        // by the player's message, and the show ends with the kit's text.
        TemporaryShowFolder folder(0);
        std::FILE* file = std::fopen("zumtrack.xm", "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("Extended Module: and then nothing a player could read", file);
        std::fclose(file);
        ShowRun run = runShowVirtually({}, {});
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(run.output, "Loading music\nMIDAS error: Invalid module file\n");
    }
    {
        TemporaryShowFolder folder(1);
        VirtualMachineOptions options;
        options.audioOpenFails = true;
        ShowRun run = runShowVirtually({}, options);
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(run.output.rfind("MIDAS error: Unable to open sound output", 0), 0u) << run.output;
    }
}

// A module that is no regular file or is far too large: refused with the
// kit's message and status 255 as soon as the music is loaded, never read
// without end (/dev/zero), never waited for (a FIFO), never thrown about (a
// folder).
TEST_F(StartUp, OddModuleFilesEndWithMidasErrorAnd255) {
    struct Case {
        const char* name;
        void (*make)();
        const char* message;
    };
    const Case cases[] = {
        {"a folder", [] { std::filesystem::create_directory("zumtrack.xm"); }, "Unable to open file"},
        {"a FIFO", [] { ::mkfifo("zumtrack.xm", 0600); }, "Unable to open file"},
        {"a link to /dev/zero", [] { std::filesystem::create_symlink("/dev/zero", "zumtrack.xm"); },
         "Unable to open file"},
        {"over 64 MB",
         [] {
             std::fclose(std::fopen("zumtrack.xm", "wb"));
             std::filesystem::resize_file("zumtrack.xm", std::uintmax_t{1} << 32);  // sparse
         },
         "Module file too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryShowFolder folder(0);
        c.make();
        ShowRun run = runShowVirtually({}, {});
        EXPECT_EQ(run.status, 255);
        EXPECT_EQ(run.output, std::string("Loading music\nMIDAS error: ") + c.message + "\n");
    }
}

TEST_F(StartUp, ModuleInCapitalsIsFound) {
    TemporaryShowFolder folder(1);
    std::filesystem::rename("zumtrack.xm", "ZUMTRACK.XM");
    VirtualMachineOptions options;
    options.keys = keysAt(700, {27});
    ShowRun run = runShowVirtually({}, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "Loading music\nquboz\n");
}

// Nothing of the show throws, but the machine under it may (memory, a file
// system): the show then ends as on any early end, with one line on the
// standard error stream and status 1, and no exception leaves it.
TEST_F(StartUp, AnExceptionUnderTheShowEndsItWithAMessage) {
    struct Case {
        const char* name;
        uint32_t refresh;  // when the display memory's observer throws
    };
    const Case cases[] = {{"in the title", 100}, {"in part one", 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryShowFolder folder(1);
        const uint32_t at = c.refresh;
        ShowRun run = runShowVirtually({}, {}, [at](uint32_t refresh, const uint32_t*) {
            if (refresh == at) throw std::runtime_error("display memory lost");
        });
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "Loading music\n");
        EXPECT_EQ(run.errors, "error: display memory lost\n");
        EXPECT_EQ(run.refreshes.size(), at + 1);
        EXPECT_EQ(frame, nullptr);
        for (void* slot : assets) EXPECT_EQ(slot, nullptr);
    }
}

TEST_F(StartUp, GreyModeWhenAskedOrWithoutDisplay) {
    TemporaryShowFolder folder(1);
    VirtualMachineOptions options;
    options.graphicalDisplay = false;
    options.keys = keysAt(0, {'x'});
    bool sawGrey = false;
    ShowRun run = runShowVirtually({}, options, [&](uint32_t, const uint32_t*) {
        sawGrey = sawGrey || displayMemory().mode == DisplayMode::vga;
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(sawGrey);
    // Colour registers 0..191 are greys j / 3; 192.. keep the default palette.
    EXPECT_EQ(displayMemory().palette[190][0], 63);
    EXPECT_EQ(displayMemory().palette[100][1], 33);
    EXPECT_EQ(displayMemory().palette[192][0], defaultVgaPalette()[192][0]);
}

// ---- the keys between parts ----------------------------------------------------

std::vector<int> partLog;

// A part that draws frames until a key is waiting or its end mark is reached,
// logging which part ran.
template <int index>
void loggingPart(int32_t endPosition, int32_t endRow) {
    partLog.push_back(index);
    while (!keyWaiting() && !musicReached(endPosition, endRow)) {
    }
}

struct LoopCase {
    const char* name;
    std::vector<ScriptedKey> keys;
    std::vector<int> expected;
};

TEST(PartLoop, KeysBetweenParts) {
    // Each part ends by itself after 10 refreshes (the music runs 1 row per
    // refresh here); keys cut parts short.
    const LoopCase cases[] = {
        {"no keys", {}, {0, 1, 2}},
        {"plus in every part", {{2, '+'}, {4, '+'}, {6, '+'}}, {0, 1, 2}},
        {"minus in part one runs it again", {{2, '-'}}, {0, 0, 1, 2}},
        {"minus in part two goes back", {{12, '-'}}, {0, 1, 0, 1, 2}},
        {"escape in part two", {{12, 27}}, {0, 1}},
        {"space restarts", {{12, ' '}}, {0, 1, 1, 2}},
        {"an arrow restarts twice", {{12, 0}, {12, 77}}, {0, 1, 1, 1, 2}},
        {"any key in the last part ends the show", {{25, '-'}}, {0, 1, 2}},
    };
    for (const LoopCase& c : cases) {
        VirtualMachineOptions options;
        options.keys = c.keys;
        VirtualMachine machine(options);
        installMachine(&machine);
        displayOpenTrueColour(320, 200, 32);
        partLog.clear();
        for (efu& entry : partTable) entry = efu();
        // End marks at rows 10, 20, 30 of the refresh-driven clock below.
        partTable[0] = efu(loggingPart<0>, 0, 10);
        partTable[1] = efu(loggingPart<1>, 0, 20);
        partTable[2] = efu(loggingPart<2>, 0, 30);
        partCount = 3;
        musicPosition = 0;
        musicRow = 0;
        machine.startRefreshTimer([] { musicRow.fetch_add(1); });
        runPartLoop();
        EXPECT_EQ(partLog, c.expected) << c.name;
    }
}

// A part that draws `frames` frames (one key test each), logging the
// refreshes at which it began and returned.
std::vector<std::pair<uint64_t, uint64_t>> partRefreshes;
VirtualMachine* loopMachine = nullptr;

void threeFramePart(int32_t, int32_t) {
    const uint64_t begin = loopMachine->refreshes();
    for (int frame = 0; frame < 3; ++frame) {
        if (keyWaiting()) break;
    }
    partRefreshes.push_back({begin, loopMachine->refreshes()});
}

TEST(PartLoop, NoRefreshPassesBetweenParts) {
    // The runner's key test between two parts is no frame boundary, with or
    // without a key waiting there: the next part starts in the refresh in
    // which the last one returned, and the show ends in the refresh of the
    // last part's last frame.
    const LoopCase cases[] = {
        {"no keys", {}, {}},
        {"plus waiting after part one", {{1, '+'}}, {}},
        {"space waiting after part two", {{4, ' '}}, {}},
    };
    for (const LoopCase& c : cases) {
        VirtualMachineOptions options;
        options.keys = c.keys;
        VirtualMachine machine(options);
        installMachine(&machine);
        loopMachine = &machine;
        displayOpenTrueColour(320, 200, 32);
        partRefreshes.clear();
        for (efu& entry : partTable) entry = efu();
        partTable[0] = efu(threeFramePart, 0, 0);
        partTable[1] = efu(threeFramePart, 0, 0);
        partTable[2] = efu(threeFramePart, 0, 0);
        partCount = 3;
        runPartLoop();
        ASSERT_GE(partRefreshes.size(), 3u) << c.name;
        EXPECT_EQ(partRefreshes[0].first, 0u) << c.name;
        for (std::size_t i = 1; i < partRefreshes.size(); ++i) {
            EXPECT_EQ(partRefreshes[i].first, partRefreshes[i - 1].second) << c.name << ", part " << i;
        }
        EXPECT_EQ(machine.refreshes(), partRefreshes.back().second) << c.name;
    }
    loopMachine = nullptr;
}

TEST(PartLoop, EmptyTableSkipsTheLoop) {
    VirtualMachine machine;
    installMachine(&machine);
    partCount = 0;
    runPartLoop();
    EXPECT_EQ(machine.refreshes(), 0u);
}

// ---- pacing ---------------------------------------------------------------------

TEST(Pacing, OneRefreshPerKeyTestInGraphicsNoneInText) {
    VirtualMachine machine;
    installMachine(&machine);
    for (int i = 0; i < 5; ++i) keyWaiting();
    EXPECT_EQ(machine.refreshes(), 0u) << "text mode keeps no frames";
    displayOpenTrueColour(320, 200, 32);
    std::vector<uint32_t> shown;
    machine.onRefresh = [&](uint32_t refresh, const DisplayMemory&) { shown.push_back(refresh); };
    for (int i = 0; i < 7; ++i) keyWaiting();
    EXPECT_EQ(machine.refreshes(), 7u);
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(Pacing, PollingTheTickCounterWaitsForRefreshes) {
    VirtualMachine machine;
    installMachine(&machine);
    displayOpenTrueColour(320, 200, 32);
    uint32_t start = biosTickCount();
    while (biosTickCount() - start < 20) {
    }
    // 20 ticks of 1/18.2065 s at 70.086 refreshes per second.
    EXPECT_EQ(machine.refreshes(), 77u);
    EXPECT_EQ(biosTicksAfterRefreshes(70086), 18206u) << "a thousand seconds of refreshes in ticks";
}

TEST(Pacing, TickCounterRestartsAtMidnight) {
    VirtualMachineOptions options;
    options.biosTickOrigin = biosTicksPerDay - 2;
    VirtualMachine machine(options);
    installMachine(&machine);
    displayOpenTrueColour(320, 200, 32);
    EXPECT_EQ(biosTickCount(), biosTicksPerDay - 2);
    for (int i = 0; i < 8; ++i) keyWaiting();
    EXPECT_EQ(biosTickCount(), 0u);
}

// ---- console -------------------------------------------------------------------

TEST(Console, CodePage437ToUtf8) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"quboz", "quboz"},
        {"j\x84h\x84h.", "j\xC3\xA4h\xC3\xA4h."},
        {"\x81\x94\xE1", "\xC3\xBC\xC3\xB6\xC3\x9F"},
        {"\xB0\xDB", "\xE2\x96\x91\xE2\x96\x88"},
        {"\xFF", "\xC2\xA0"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437ToUtf8(c.in), c.out);
}

TEST(Console, KeysComeInScriptOrderAndEndWithZero) {
    VirtualMachineOptions options;
    options.keys = {{0, 'a'}, {0, 0}, {0, 72}, {3, 27}};
    VirtualMachine machine(options);
    installMachine(&machine);
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(readKey(), 'a');
    EXPECT_EQ(readKey(), 0);
    EXPECT_EQ(readKey(), 72);
    displayOpenTrueColour(320, 200, 32);
    EXPECT_FALSE(keyWaiting());
    EXPECT_FALSE(keyWaiting());
    EXPECT_TRUE(keyWaiting()) << "the Escape of refresh 3";
    EXPECT_EQ(readKey(), 27);
    EXPECT_EQ(readKey(), 0) << "end of input";
}

}  // namespace

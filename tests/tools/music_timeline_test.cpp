// The music keeps the show's timeline: at every row where the pictures
// change, a drum channel plays a note; the grooves have their kick and
// backbeat; nothing jumps, breaks or changes speed; order 24 ends silent.
#include <gtest/gtest.h>
#include <xmp.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>

namespace {

const std::string modulePath = SHOW_DIR "/zumtrack.xm";

class Timeline : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::ifstream file(modulePath, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        module = new openmpt::module(bytes);
    }
    static void TearDownTestSuite() {
        delete module;
        module = nullptr;
    }

    // Names of the instruments played at (order, row) with a note.
    static std::vector<std::string> notesAt(int order, int row) {
        const std::vector<std::string> names = module->get_instrument_names();
        const int pattern = module->get_order_pattern(order);
        std::vector<std::string> found;
        for (int channel = 0; channel < module->get_num_channels(); ++channel) {
            const int note = module->get_pattern_row_channel_command(pattern, row, channel,
                                                                     openmpt::module::command_note);
            const int instrument = module->get_pattern_row_channel_command(pattern, row, channel,
                                                                           openmpt::module::command_instrument);
            if (note >= 1 && note <= 120 && instrument >= 1 && instrument <= static_cast<int>(names.size())) {
                found.push_back(names[static_cast<std::size_t>(instrument - 1)]);
            }
        }
        return found;
    }

    static bool playsAny(int order, int row, std::initializer_list<const char*> words) {
        for (const std::string& name : notesAt(order, row)) {
            for (const char* word : words) {
                if (name.find(word) != std::string::npos) return true;
            }
        }
        return false;
    }

    static bool playsDrum(int order, int row) {
        return playsAny(order, row, {"kick", "snare", "clap", "hat", "crash", "rim", "tom"});
    }

    static openmpt::module* module;
};

openmpt::module* Timeline::module = nullptr;

struct Accents {
    int order;
    std::vector<int> rows;
};

TEST_F(Timeline, DrumNoteOnEveryAccentRow) {
    const Accents table[] = {
        {0, {63}},                                   // overlay bands flash
        {1, {4, 8, 12, 36, 40, 44, 52, 58, 60}},     // bands on and off, "player 1", "player 2"
        {2, {0, 4}},                                 // "go!", the sprites
        {3, {0}},                                    // credits start
        {5, {0, 30, 46}},                            // fade starts, background fades, black
        {6, {4}},                                    // spiralling bobs
        {8, {0, 15}},                                // fade-out, carousel
        {9, {52}},                                   // carousel fades
        {10, {16}},                                  // picture slides in
        {11, {54}},                                  // picture pushed out
        {12, {8}},                                   // the drop: swarm gathers
        {13, {4}},                                   // break: swarm scatters
        {14, {4, 16}},                               // gathers again, section ends
        {16, {8}},                                   // tunnel lights up, beat enters
        {20, {44, 52}},                              // captions
        {23, {0}},                                   // final chord
    };
    for (const Accents& accents : table) {
        for (int row : accents.rows) {
            EXPECT_TRUE(playsDrum(accents.order, row)) << "no drum at " << accents.order << "/" << row;
        }
    }
}

TEST_F(Timeline, PlaneJumpsHaveAPickupBeforeTheClap) {
    // In orders 6 and 7 the plane jumps on rows 3, 11, 19...: a drum other
    // than the clap plays there, and the clap follows on the next row.
    for (int order : {6, 7}) {
        for (int row = 3; row < 64; row += 8) {
            EXPECT_TRUE(playsAny(order, row, {"tom", "rim", "snare", "hat"})) << "no pickup at " << order << "/" << row;
            EXPECT_TRUE(playsAny(order, row + 1, {"clap"})) << "no clap at " << order << "/" << row + 1;
        }
    }
}

TEST_F(Timeline, GroovesKeepKickAndBackbeat) {
    // Kick on rows 0, 8, 16..., snare or clap on rows 4, 12, 20... wherever a
    // groove plays; the drop and the mid-section's beat start on row 8.
    const struct {
        int order, firstRow;
    } grooves[] = {{2, 0},  {3, 0},  {4, 0},  {6, 0},  {7, 0},  {12, 8}, {16, 8},
                   {17, 0}, {19, 0}, {20, 0}, {21, 0}, {22, 0}};
    for (const auto& groove : grooves) {
        for (int row = groove.firstRow; row < 64; row += 8) {
            EXPECT_TRUE(playsAny(groove.order, row, {"kick"})) << "no kick at " << groove.order << "/" << row;
            EXPECT_TRUE(playsAny(groove.order, row + 4, {"snare", "clap"}))
                << "no snare or clap at " << groove.order << "/" << row + 4;
        }
    }
}

TEST_F(Timeline, NothingStartsInTheLastRowsOfOrder24) {
    for (int row = 41; row < 64; ++row) {
        EXPECT_TRUE(notesAt(24, row).empty()) << "a note starts at 24/" << row;
    }
}

TEST(MusicEvents, NoJumpBreakOrSpeedChange) {
    // Read through libxmp, the second player: every order runs its 64 rows
    // at speed 6 and 125 BPM.
    xmp_context context = xmp_create_context();
    ASSERT_EQ(xmp_load_module(context, modulePath.c_str()), 0);
    xmp_module_info info{};
    xmp_get_module_info(context, &info);
    const xmp_module& mod = *info.mod;
    int events = 0;
    for (int pattern = 0; pattern < mod.pat; ++pattern) {
        ASSERT_EQ(mod.xxp[pattern]->rows, 64);
        for (int channel = 0; channel < mod.chn; ++channel) {
            const xmp_track& track = *mod.xxt[mod.xxp[pattern]->index[channel]];
            for (int row = 0; row < track.rows; ++row) {
                const xmp_event& e = track.event[row];
                for (int type : {static_cast<int>(e.fxt), static_cast<int>(e.f2t)}) {
                    EXPECT_NE(type, 0x0B) << "position jump in pattern " << pattern;
                    EXPECT_NE(type, 0x0D) << "pattern break in pattern " << pattern;
                    EXPECT_NE(type, 0x0F) << "speed change in pattern " << pattern;
                }
                if (e.note != 0) ++events;
            }
        }
    }
    EXPECT_GT(events, 2000);
    xmp_release_module(context);
    xmp_free_context(context);
}

}  // namespace

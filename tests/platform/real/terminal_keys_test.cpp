// Terminal escape sequences to DOS scan codes, and where a sequence ends.
#include "platform/real/terminal_keys.h"

#include <gtest/gtest.h>

namespace {

struct SequenceCase {
    const char* afterEscape;
    int scan;
};

TEST(TerminalKeys, SequencesGiveThePcScanCodes) {
    const SequenceCase cases[] = {
        {"[A", 72},   {"[B", 80},   {"[C", 77},   {"[D", 75},    // xterm arrows
        {"OA", 72},   {"OD", 75},                                // application cursor mode
        {"[H", 71},   {"[F", 79},   {"[1~", 71},  {"[4~", 79},   // Home, End
        {"[5~", 73},  {"[6~", 81},  {"[2~", 82},  {"[3~", 83},   // PgUp, PgDn, Ins, Del
        {"OP", 59},   {"OS", 62},   {"[[A", 59},  {"[[E", 63},   // F1, F4; Linux console F1, F5
        {"[15~", 63}, {"[21~", 68}, {"[23~", 133}, {"[24~", 134}, // F5, F10, F11, F12
    };
    for (const SequenceCase& c : cases) {
        std::optional<int> scan = scanCodeOfEscapeSequence(c.afterEscape);
        ASSERT_TRUE(scan.has_value()) << c.afterEscape;
        EXPECT_EQ(*scan, c.scan) << c.afterEscape;
    }
}

TEST(TerminalKeys, UnknownSequencesHaveNoKey) {
    for (const char* sequence : {"[99~", "[1;5A", "x", "", "[200~"}) {
        EXPECT_FALSE(scanCodeOfEscapeSequence(sequence).has_value()) << sequence;
    }
}

TEST(TerminalKeys, SequenceEndsAtItsFinalByte) {
    struct Case {
        const char* afterEscape;
        bool complete;
    };
    const Case cases[] = {
        {"", false},    {"[", false},    {"[1", false},  {"[15", false}, {"[15~", true},
        {"[A", true},   {"O", false},    {"OP", true},   {"[[", false},  {"[[A", true},
        {"[1;5", false}, {"[1;5A", true}, {"a", true},
    };
    for (const Case& c : cases) EXPECT_EQ(escapeSequenceComplete(c.afterEscape), c.complete) << c.afterEscape;
}

TEST(TerminalKeys, CursorPositionReportsAreAnswersNotKeys) {
    struct Case {
        const char* afterEscape;
        bool report;
    };
    const Case cases[] = {
        {"[24;80R", true}, {"[1;1R", true},  {"[123;4567R", true}, {"[;5R", false}, {"[5;R", false},
        {"[5R", false},    {"[1;5A", false}, {"[2;3;4R", false},   {"O5;1R", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(cursorPositionReport(c.afterEscape), c.report) << c.afterEscape;
}

TEST(TerminalKeys, BackspaceByteIsDosBackspace) {
    EXPECT_EQ(dosCodeOfTerminalByte(127), 8);
    EXPECT_EQ(dosCodeOfTerminalByte('x'), 'x');
    EXPECT_EQ(dosCodeOfTerminalByte(13), 13);
    EXPECT_EQ(dosCodeOfTerminalByte(0x84), 0x84);
}

}  // namespace

// Terminal escape sequences to DOS scan codes, and where a sequence ends.
#include "platform/real/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bytes after the ESC, and the scan code they should map to.
struct SequenceCase {
    const char* afterEscape;
    int scan;
};

TEST(TerminalKeys, SequencesGiveThePcScanCodes) {
    // Several spellings share a code: "[A" and "OA" both give 72, "[H" and "[1~" both give 71, and
    // "OP" and "[[A" both give F1's 59.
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

// A code with no key, a modified arrow, a byte that starts no sequence and the empty string all
// give no value.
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
    // A sequence is complete once its final byte has come, whether or not it is known: "[1;5A" is
    // complete. A lone "a" is complete at once. "O", "[" and "[[" still wait for their letter.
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
    // A report needs exactly two non-empty digit runs between "[" and "R". One number, an empty
    // run, three numbers or an "O" start are not reports.
    const Case cases[] = {
        {"[24;80R", true}, {"[1;1R", true},  {"[123;4567R", true}, {"[;5R", false}, {"[5;R", false},
        {"[5R", false},    {"[1;5A", false}, {"[2;3;4R", false},   {"O5;1R", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(cursorPositionReport(c.afterEscape), c.report) << c.afterEscape;
}

TEST(TerminalKeys, BackspaceByteIsDosBackspace) {
    // Only byte 127 is remapped, to 8. Other bytes, including 0x84 above ASCII, pass through
    // unchanged.
    EXPECT_EQ(dosCodeOfTerminalByte(127), 8);
    EXPECT_EQ(dosCodeOfTerminalByte('x'), 'x');
    EXPECT_EQ(dosCodeOfTerminalByte(13), 13);
    EXPECT_EQ(dosCodeOfTerminalByte(0x84), 0x84);
}

// The decoder over the bytes as they come, one key (or answer) at a time.
TEST(TerminalKeys, InputDecodesOneKeyAtTheFront) {
    // restWaitedFor means no more bytes came after the wait. consumed counts the bytes taken from
    // the front. Extended keys come as 0 followed by the scan code, and answer marks a cursor
    // position report, which yields no key.
    struct Case {
        const char* name;
        std::string bytes;
        bool restWaitedFor;
        std::size_t consumed;
        std::vector<int> keys;
        bool answer;
    };
    // Prefixing "\x1b[" to substr(2) gives 15 bytes after ESC, so decoding waits. Prefixing it to
    // substr(1) gives 16 bytes, which are taken as 17 with the ESC. With all 16 digits and "~",
    // the cut falls at 16 as well, leaving the "~" behind.
    const std::string sixteenDigits(16, '1');
    // A lone ESC consumes nothing until the wait is over, then becomes Escape. An ESC before a
    // byte that starts no sequence gives 27 and then that byte, mapped as usual, so 127 becomes 8.
    const Case cases[] = {
        {"a letter", "ab", false, 1, {'a'}, false},
        {"Backspace", "\x7f", false, 1, {8}, false},
        {"Enter", "\r", false, 1, {13}, false},
        {"lone ESC, rest not yet waited for", "\x1b", false, 0, {}, false},
        {"lone ESC after the wait: Escape", "\x1b", true, 1, {27}, false},
        {"arrow", "\x1b[A", false, 3, {0, 72}, false},
        {"arrow, more behind it", "\x1b[Dx", false, 3, {0, 75}, false},
        {"F5 of the VT220", "\x1b[15~", false, 5, {0, 63}, false},
        {"keypad arrow, half come", "\x1bO", false, 0, {}, false},
        {"F1 of the Linux console, half come", "\x1b[[", false, 0, {}, false},
        {"F1 of the Linux console", "\x1b[[A", false, 4, {0, 59}, false},
        {"Alt+x", "\x1bx", false, 2, {27, 'x'}, false},
        {"Alt+Backspace", "\x1b\x7f", false, 2, {27, 8}, false},
        {"Escape twice", "\x1b\x1b", false, 2, {27, 27}, false},
        {"cursor position report", "\x1b[12;40Rq", false, 8, {}, true},
        {"unknown sequence: no key", "\x1b[99~", false, 5, {}, false},
        {"CSI cut short after the wait: no key", "\x1b[1", true, 3, {}, false},
        {"CSI still coming", "\x1b[1", false, 0, {}, false},
        {"15 bytes past ESC, no final byte: still coming", "\x1b[" + sixteenDigits.substr(2), false, 0, {}, false},
        {"16 bytes past ESC, no final byte: taken as they are", "\x1b[" + sixteenDigits.substr(1), false, 17, {},
         false},
        {"more than 16 bytes past ESC: cut at 16", "\x1b[" + sixteenDigits + "~", false, 17, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalInput input = decodeTerminalInput(c.bytes, c.restWaitedFor);
        EXPECT_EQ(input.consumed, c.consumed);
        EXPECT_EQ(input.keys, c.keys);
        EXPECT_EQ(input.answer, c.answer);
    }
    // Empty input consumes nothing, even after the wait.
    EXPECT_EQ(decodeTerminalInput("", true).consumed, 0u);
}

}  // namespace

// Terminal escape sequences (xterm, VT220 and the Linux console) to DOS scan
// codes, and the decoder of a terminal's input bytes into DOS key codes.
#include "platform/real/terminal_keys.h"

#include <string>

namespace {

struct SequenceKey {
    std::string_view sequence;
    int scan;
};

// Scan codes of the PC keyboard for the keys a terminal sends as sequences.
constexpr SequenceKey sequenceKeys[] = {
    {"[A", 72},   {"[B", 80},   {"[C", 77},   {"[D", 75},                 // arrows
    {"OA", 72},   {"OB", 80},   {"OC", 77},   {"OD", 75},                 // arrows, keypad mode
    {"[H", 71},   {"[F", 79},   {"OH", 71},   {"OF", 79},                 // Home, End
    {"[1~", 71},  {"[7~", 71},  {"[4~", 79},  {"[8~", 79},                // Home, End (VT220, rxvt)
    {"[2~", 82},  {"[3~", 83},  {"[5~", 73},  {"[6~", 81},                // Ins, Del, PgUp, PgDn
    {"OP", 59},   {"OQ", 60},   {"OR", 61},   {"OS", 62},                 // F1..F4
    {"[[A", 59},  {"[[B", 60},  {"[[C", 61},  {"[[D", 62},  {"[[E", 63},  // F1..F5, Linux console
    {"[11~", 59}, {"[12~", 60}, {"[13~", 61}, {"[14~", 62}, {"[15~", 63}, // F1..F5, VT220
    {"[17~", 64}, {"[18~", 65}, {"[19~", 66}, {"[20~", 67}, {"[21~", 68}, // F6..F10
    {"[23~", 133}, {"[24~", 134},                                         // F11, F12
    {"[Z", 15},                                                           // Shift+Tab
};

}  // namespace

std::optional<int> scanCodeOfEscapeSequence(std::string_view afterEscape) {
    for (const SequenceKey& key : sequenceKeys) {
        if (key.sequence == afterEscape) return key.scan;
    }
    return std::nullopt;
}

bool escapeSequenceComplete(std::string_view afterEscape) {
    if (afterEscape.empty()) return false;
    char first = afterEscape[0];
    if (first == 'O') return afterEscape.size() >= 2;
    if (first != '[') return true;  // ESC and one other byte: Alt plus a key
    if (afterEscape.size() == 2 && afterEscape[1] == '[') return false;  // "[[" of the Linux console
    if (afterEscape.size() == 3 && afterEscape[1] == '[') return true;
    // A control sequence ends with a byte in 0x40..0x7E after its parameters.
    if (afterEscape.size() < 2) return false;
    auto last = static_cast<unsigned char>(afterEscape.back());
    return last >= 0x40 && last <= 0x7E;
}

int dosCodeOfTerminalByte(unsigned char byte) {
    return byte == 127 ? 8 : byte;
}

TerminalInput decodeTerminalInput(std::string_view bytes, bool restWaitedFor) {
    TerminalInput input;
    if (bytes.empty()) return input;
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first != 27) {
        input.consumed = 1;
        input.keys.push_back(dosCodeOfTerminalByte(first));
        return input;
    }
    // ESC and as much of the sequence as has come, up to its final byte.
    std::size_t length = 1;
    for (;;) {
        if (length > 1 && escapeSequenceComplete(bytes.substr(1, length - 1))) break;
        if (length > longestEscapeSequence) break;
        if (bytes.size() > length) {
            ++length;
        } else if (restWaitedFor) {
            break;
        } else {
            return input;
        }
    }
    const std::string_view tail = bytes.substr(1, length - 1);
    input.consumed = length;
    if (tail.empty()) {
        input.keys.push_back(27);
    } else if (cursorPositionReport(tail)) {
        input.answer = true;
    } else if (std::optional<int> scan = scanCodeOfEscapeSequence(tail)) {
        input.keys = {0, *scan};
    } else if (tail.size() == 1 && tail[0] != '[' && tail[0] != 'O') {
        input.keys = {27, dosCodeOfTerminalByte(static_cast<unsigned char>(tail[0]))};
    }
    return input;
}

bool cursorPositionReport(std::string_view afterEscape) {
    if (afterEscape.size() < 5 || afterEscape.front() != '[' || afterEscape.back() != 'R') return false;
    std::string_view numbers = afterEscape.substr(1, afterEscape.size() - 2);
    std::size_t separator = numbers.find(';');
    if (separator == std::string_view::npos || separator == 0 || separator + 1 == numbers.size()) return false;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i != separator && (numbers[i] < '0' || numbers[i] > '9')) return false;
    }
    return true;
}

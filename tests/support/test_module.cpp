// The tests' own small XM module.
#include "support/test_module.h"

#include <fstream>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void putText(std::vector<uint8_t>& out, const std::string& text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

}  // namespace

std::vector<uint8_t> buildTestModule(int orders, int rowsPerPattern) {
    std::vector<uint8_t> out;
    // The header size of 276 counts itself: 4 bytes for the field, 16 for the eight 16-bit fields
    // that follow, and 256 for the order table.
    putText(out, "Extended Module: ", 17);
    putText(out, "tiny", 20);
    out.push_back(0x1A);
    putText(out, "tests", 20);
    put16(out, 0x0104);
    put32(out, 276);
    put16(out, static_cast<uint32_t>(orders));
    put16(out, 0);  // restart
    put16(out, 2);  // channels
    put16(out, 1);  // patterns
    put16(out, 1);  // instruments
    put16(out, 1);  // linear frequencies
    put16(out, 6);  // speed
    put16(out, 125);
    // The order table always has 256 entries; only the first `orders` of them are played.
    for (int i = 0; i < 256; ++i) out.push_back(0);  // every order plays pattern 0

    // Pattern 0, unpacked: five bytes per channel and row.
    std::vector<uint8_t> rows;
    for (int row = 0; row < rowsPerPattern; ++row) {
        // The note cycles every 12 rows: row 12 is note 49 again, and row 13 is 50. Each row plays
        // instrument 1.
        rows.push_back(static_cast<uint8_t>(49 + row % 12));  // C-4 upward
        rows.push_back(1);
        rows.push_back(0);
        rows.push_back(0);
        rows.push_back(0);
        for (int i = 0; i < 5; ++i) rows.push_back(0);  // the second channel rests
    }
    // Pattern header: its own length of 9 bytes (4+1+2+2), packing type 0, the row count, then the
    // data size, which is 10 bytes per row (640 for 64 rows).
    put32(out, 9);
    out.push_back(0);
    put16(out, static_cast<uint32_t>(rowsPerPattern));
    put16(out, static_cast<uint32_t>(rows.size()));
    out.insert(out.end(), rows.begin(), rows.end());

    // Instrument 1 with one sample: a decaying square wave.
    const int sampleLength = 3000;
    // The instrument header size is 263 and is followed by one sample header of 40 bytes.
    put32(out, 263);
    putText(out, "beep", 22);
    out.push_back(0);
    put16(out, 1);
    put32(out, 40);
    for (int i = 0; i < 96; ++i) out.push_back(0);
    for (int i = 0; i < 96; ++i) out.push_back(0);  // envelopes
    for (int i = 0; i < 8; ++i) out.push_back(0);
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < 4; ++i) out.push_back(0);
    put16(out, 0);
    for (int i = 0; i < 22; ++i) out.push_back(0);
    put32(out, sampleLength);
    put32(out, 0);
    // The loop start and loop length are both zero, matching the no-loop type byte below.
    put32(out, 0);
    out.push_back(64);  // volume
    out.push_back(0);
    out.push_back(0);    // 8-bit, no loop
    out.push_back(128);  // panning
    out.push_back(0);
    out.push_back(0);
    putText(out, "square", 22);
    int previous = 0;
    for (int i = 0; i < sampleLength; ++i) {
        // The amplitude falls linearly from 100 at i = 0 to 0 at i = 2999. The sign flips every 20
        // samples.
        int amplitude = 100 * (sampleLength - i) / sampleLength;
        int value = (i / 20) % 2 == 0 ? amplitude : -amplitude;
        // The cast wraps large steps: going from 100 to -100 stores -200 as 56, and the decoder's
        // running sum modulo 256 undoes the wrap.
        out.push_back(static_cast<uint8_t>(value - previous));  // delta coded
        previous = value;
    }
    return out;
}


bool writeTestModule(const std::string& path, int orders, int rowsPerPattern) {
    std::vector<uint8_t> bytes = buildTestModule(orders, rowsPerPattern);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream state is false if the file could not be opened or the write failed.
    return static_cast<bool>(file);
}

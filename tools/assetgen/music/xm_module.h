// The module as the generator builds it before writing: the order list,
// patterns of cells, and instruments holding one 16-bit sample each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row of one channel. Empty fields are 0.
struct XmCell {
    uint8_t note = 0;        // 1..96 = C-0..B-7, 97 = key off
    uint8_t instrument = 0;  // 1..128
    uint8_t volume = 0;      // volume column: 0x10..0x50 set volume, 0x60.. slides and so on
    uint8_t effect = 0;      // effect type 0x00..0x23
    uint8_t param = 0;

    bool empty() const { return note == 0 && instrument == 0 && volume == 0 && effect == 0 && param == 0; }
};

inline constexpr uint8_t xmKeyOff = 97;

struct XmPattern {
    int rows = 64;
    int channels = 0;
    std::vector<XmCell> cells;  // row-major: rows x channels

    XmPattern() = default;
    XmPattern(int rowCount, int channelCount)
        : rows(rowCount), channels(channelCount), cells(static_cast<std::size_t>(rowCount * channelCount)) {}
    XmCell& at(int row, int channel) { return cells[static_cast<std::size_t>(row * channels + channel)]; }
    const XmCell& at(int row, int channel) const { return cells[static_cast<std::size_t>(row * channels + channel)]; }
};

struct XmEnvelopePoint {
    uint16_t tick;   // position in player ticks
    uint16_t value;  // 0..64
};

struct XmEnvelope {
    std::vector<XmEnvelopePoint> points;  // at most 12; empty = envelope off
    int sustain = -1;                     // point index, -1 = none
    int loopStart = -1, loopEnd = -1;     // point indices, -1 = no loop
};

struct XmSample {
    std::string name;
    std::vector<int16_t> data;
    uint32_t loopStart = 0;   // in sample frames
    uint32_t loopLength = 0;  // in sample frames; 0 = no loop
    uint8_t volume = 64;      // 0..64
    int8_t finetune = 0;      // 1/128 semitone
    uint8_t panning = 128;    // 0 = left, 255 = right
    int8_t relativeNote = 0;  // semitones added to every note
};

struct XmInstrument {
    std::string name;
    XmSample sample;
    XmEnvelope volumeEnvelope;
    XmEnvelope panningEnvelope;
    uint16_t fadeout = 0;
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct XmModule {
    std::string name;
    std::string trackerName;
    int channels = 16;
    int speed = 6;
    int bpm = 125;
    int restartPosition = 0;
    bool linearFrequencies = true;
    std::vector<uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

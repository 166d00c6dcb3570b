// Writes the XM layout byte by byte: little-endian fields, space-free
// zero-padded names, patterns packed with FastTracker 2's flag bytes.
#include "music/xm_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Collects the output in `bytes`. Every wider write goes through u8, so multi-byte fields come out
// low byte first.
class ByteWriter {
public:
    std::vector<uint8_t> bytes;

    // Keeps only the low 8 bits. For example, u16(0x0104) emits 0x04 and then 0x01.
    void u8(unsigned value) { bytes.push_back(static_cast<uint8_t>(value & 0xFF)); }
    void u16(unsigned value) {
        u8(value);
        u8(value >> 8);
    }
    // Splits the value into two u16 halves, low half first. For example, 263 becomes 07 01 00 00.
    void u32(uint32_t value) {
        u16(value & 0xFFFF);
        u16(value >> 16);
    }
    // A fixed-size text field, cut or padded with the given byte.
    void text(const std::string& value, std::size_t size, uint8_t pad = 0) {
        // Always emits exactly `size` bytes. A longer string is cut short, and a string that fills
        // the field gets no terminator.
        for (std::size_t i = 0; i < size; ++i) u8(i < value.size() ? static_cast<uint8_t>(value[i]) : pad);
    }
    void zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
    void append(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
};

// Each envelope table holds 12 (tick, value) pairs of 4 bytes each, so 48 bytes per envelope.
constexpr int maxEnvelopePoints = 12;

// Keeps the table a fixed size: points past the twelfth are dropped, and absent points are written
// as zero pairs.
void writeEnvelopePoints(ByteWriter& out, const XmEnvelope& envelope) {
    for (int i = 0; i < maxEnvelopePoints; ++i) {
        if (i < static_cast<int>(envelope.points.size())) {
            out.u16(envelope.points[static_cast<std::size_t>(i)].tick);
            out.u16(envelope.points[static_cast<std::size_t>(i)].value);
        } else {
            out.u16(0);
            out.u16(0);
        }
    }
}

// Bit 0 is set for any points, bit 1 for a sustain index of 0 or more, and bit 2 only when both
// loop ends are set. Sustain 2 with loopStart -1 gives 3. An empty envelope gives 0 whatever its
// indices are.
unsigned envelopeFlags(const XmEnvelope& envelope) {
    if (envelope.points.empty()) return 0;
    unsigned flags = 1;
    if (envelope.sustain >= 0) flags |= 2;
    if (envelope.loopStart >= 0 && envelope.loopEnd >= 0) flags |= 4;
    return flags;
}

// A negative index means unset and is stored as 0; the flag byte from envelopeFlags says whether
// the index is used.
unsigned pointIndex(int index) { return index < 0 ? 0u : static_cast<unsigned>(index); }

void writeInstrument(ByteWriter& out, const XmInstrument& instrument) {
    // Instrument header: 29 bytes of identity, then the sample set-up; 263 in all.
    out.u32(263);
    out.text(instrument.name, 22);
    out.u8(0);   // type
    out.u16(1);  // one sample
    out.u32(40);       // sample header size
    // One byte per note, each choosing the sample that note plays.
    out.zeros(96);     // every note plays sample 0
    writeEnvelopePoints(out, instrument.volumeEnvelope);
    writeEnvelopePoints(out, instrument.panningEnvelope);
    // Clamped to 12 so that the counts never exceed the points actually written in the tables
    // above.
    out.u8(static_cast<unsigned>(std::min<std::size_t>(instrument.volumeEnvelope.points.size(), maxEnvelopePoints)));
    out.u8(static_cast<unsigned>(std::min<std::size_t>(instrument.panningEnvelope.points.size(), maxEnvelopePoints)));
    out.u8(pointIndex(instrument.volumeEnvelope.sustain));
    out.u8(pointIndex(instrument.volumeEnvelope.loopStart));
    out.u8(pointIndex(instrument.volumeEnvelope.loopEnd));
    out.u8(pointIndex(instrument.panningEnvelope.sustain));
    out.u8(pointIndex(instrument.panningEnvelope.loopStart));
    out.u8(pointIndex(instrument.panningEnvelope.loopEnd));
    out.u8(envelopeFlags(instrument.volumeEnvelope));
    out.u8(envelopeFlags(instrument.panningEnvelope));
    out.u8(instrument.vibratoType);
    out.u8(instrument.vibratoSweep);
    out.u8(instrument.vibratoDepth);
    out.u8(instrument.vibratoRate);
    out.u16(instrument.fadeout);
    out.zeros(22);  // reserved

    // Sample header: lengths in bytes, 16-bit data (type bit 4), forward loop.
    const XmSample& sample = instrument.sample;
    // `frames` counts 16-bit values, and the XM lengths are in bytes. For example, 1000 frames
    // with loop 200..300 is written as 2000, 400 and 200.
    const uint32_t frames = static_cast<uint32_t>(sample.data.size());
    // A sample loops only when loopLength is positive. Otherwise the loop start and length are
    // written as 0 and the loop bit stays clear.
    const bool looped = sample.loopLength > 0;
    out.u32(frames * 2);
    out.u32(looped ? sample.loopStart * 2 : 0);
    out.u32(looped ? sample.loopLength * 2 : 0);
    out.u8(sample.volume);
    // If finetune is negative, it wraps to its two's-complement byte; the same holds for
    // relativeNote below.
    out.u8(static_cast<uint8_t>(sample.finetune));
    // Bit 0 is the forward loop; 0x10 marks the data as 16-bit.
    out.u8((looped ? 1u : 0u) | 0x10u);
    out.u8(sample.panning);
    out.u8(static_cast<uint8_t>(sample.relativeNote));
    out.u8(0);  // reserved
    out.text(sample.name, 22);

    // The sample data follows its 40-byte header directly.
    out.append(deltaEncode(sample.data));
}

}  // namespace

// The subtraction is done in uint16, so wrap-around is well defined. Samples 100, -100 give deltas
// 0x0064 and 0xFF38, written 64 00 38 FF. Empty input gives an empty vector.
std::vector<uint8_t> deltaEncode(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 2);
    // The first delta is taken against 0.
    uint16_t previous = 0;
    for (int16_t sample : samples) {
        const uint16_t current = static_cast<uint16_t>(sample);
        const uint16_t delta = static_cast<uint16_t>(current - previous);
        out.push_back(static_cast<uint8_t>(delta & 0xFF));
        out.push_back(static_cast<uint8_t>(delta >> 8));
        previous = current;
    }
    return out;
}

// Cells go row by row, with channels inner. A zero field counts as absent.
std::vector<uint8_t> packPattern(const XmPattern& pattern) {
    std::vector<uint8_t> out;
    for (int row = 0; row < pattern.rows; ++row) {
        for (int channel = 0; channel < pattern.channels; ++channel) {
            const XmCell& cell = pattern.at(row, channel);
            // A cell is stored raw only when all five fields are nonzero; otherwise it gets a flag
            // byte.
            const bool full = cell.note != 0 && cell.instrument != 0 && cell.volume != 0 && cell.effect != 0 &&
                              cell.param != 0;
            if (full) {
                // All five fields present: FastTracker 2 stores them without a flag byte.
                out.insert(out.end(), {cell.note, cell.instrument, cell.volume, cell.effect, cell.param});
                continue;
            }
            // The 0x80 bit marks a packed cell, and bits 0 to 4 name the fields that follow in
            // that order. An empty cell is the single byte 0x80.
            uint8_t flags = 0x80;
            if (cell.note != 0) flags |= 0x01;
            if (cell.instrument != 0) flags |= 0x02;
            if (cell.volume != 0) flags |= 0x04;
            if (cell.effect != 0) flags |= 0x08;
            if (cell.param != 0) flags |= 0x10;
            out.push_back(flags);
            if (cell.note != 0) out.push_back(cell.note);
            if (cell.instrument != 0) out.push_back(cell.instrument);
            if (cell.volume != 0) out.push_back(cell.volume);
            if (cell.effect != 0) out.push_back(cell.effect);
            if (cell.param != 0) out.push_back(cell.param);
        }
    }
    return out;
}

// Writes the 60-byte identity block, then the 276-byte header counted from its size field, then
// every pattern and then every instrument.
std::vector<uint8_t> encodeXm(const XmModule& module) {
    ByteWriter out;
    out.text("Extended Module: ", 17);
    out.text(module.name, 20);
    out.u8(0x1A);
    // The tracker name is padded with spaces, unlike the module name.
    out.text(module.trackerName, 20, ' ');
    out.u16(0x0104);
    out.u32(276);  // header size from this field: 20 bytes of fields and the 256-entry order table
    out.u16(static_cast<unsigned>(module.orders.size()));
    out.u16(static_cast<unsigned>(module.restartPosition));
    out.u16(static_cast<unsigned>(module.channels));
    out.u16(static_cast<unsigned>(module.patterns.size()));
    out.u16(static_cast<unsigned>(module.instruments.size()));
    out.u16(module.linearFrequencies ? 1u : 0u);
    out.u16(static_cast<unsigned>(module.speed));
    out.u16(static_cast<unsigned>(module.bpm));
    // The order table is always 256 bytes; orders past 256 are dropped and unused slots are 0.
    for (std::size_t i = 0; i < 256; ++i) out.u8(i < module.orders.size() ? module.orders[i] : 0);

    for (const XmPattern& pattern : module.patterns) {
        // The pattern is packed first because its header needs the packed size.
        const std::vector<uint8_t> packed = packPattern(pattern);
        out.u32(9);  // pattern header length
        out.u8(0);   // packing type
        out.u16(static_cast<unsigned>(pattern.rows));
        out.u16(static_cast<unsigned>(packed.size()));
        out.append(packed);
    }
    // Instruments come only after all patterns.
    for (const XmInstrument& instrument : module.instruments) writeInstrument(out, instrument);
    return out.bytes;
}

// The synthesiser and the instrument set: tuning on worked values, loops
// that join without a step, one-shots that end in silence, no DC offset,
// envelopes the XM format accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "music/instruments.h"
#include "music/synth.h"

namespace {

struct TuningCase {
    double rate, toneHz;
    int relativeNote, finetune;
};

TEST(MusicSynth, TuningPlaysMiddleCAtC4) {
    const TuningCase cases[] = {
        {8363.0, 261.6256, 0, 0},      // the XM reference: C-4 plays 8363 Hz unchanged
        {16726.0, 261.6256, 12, 0},    // twice the rate: an octave up to compensate
        {16726.0, 16726.0 / 64, 12, 2},  // a 64-sample period is 261.34 Hz, 1.9 cents flat
        {8363.0, 440.0, -9, 0},        // an A-4 tone: C-4 must sound 9 semitones lower
        {33452.0, 65.3359375, 48, 2},  // a C-2 period of 512 samples
    };
    for (const TuningCase& c : cases) {
        XmSample sample;
        tuneSample(sample, c.rate, c.toneHz);
        EXPECT_EQ(sample.relativeNote, c.relativeNote) << c.rate << " Hz, tone " << c.toneHz;
        EXPECT_EQ(sample.finetune, c.finetune) << c.rate << " Hz, tone " << c.toneHz;
    }
    XmSample drum;
    tuneUnpitched(drum, 33452.0);
    EXPECT_EQ(drum.relativeNote, 24);
    EXPECT_EQ(drum.finetune, 0);
}

TEST(MusicSynth, AdditiveToneRepeatsExactlyAndStaysBandLimited) {
    // One voice of 10 cycles over a 640-sample loop: a period of exactly 64
    // samples (261.34 Hz at 16726 Hz), so the loop's end runs into its start.
    ToneSpec spec;
    spec.rate = rateLow;
    spec.loopLength = 640;
    spec.voices = {{10, 1.0}};
    spec.maxFrequency = 3000;
    spec.amplitude = [](int h, double, double) { return 1.0 / h; };
    const std::vector<double> tone = renderTone(spec);
    ASSERT_EQ(tone.size(), 640u);
    for (std::size_t n = 0; n + 64 < tone.size(); ++n) ASSERT_NEAR(tone[n], tone[n + 64], 1e-9) << n;
    // Harmonics 1..11 are in (11 x 261.34 = 2875 Hz), 12 and above are not.
    auto magnitude = [&](int harmonic) {
        double re = 0.0, im = 0.0;
        for (std::size_t n = 0; n < tone.size(); ++n) {
            re += tone[n] * std::cos(2.0 * pi * harmonic * 10.0 * static_cast<double>(n) / 640.0);
            im += tone[n] * std::sin(2.0 * pi * harmonic * 10.0 * static_cast<double>(n) / 640.0);
        }
        return 2.0 * std::sqrt(re * re + im * im) / 640.0;
    };
    EXPECT_NEAR(magnitude(1), 1.0, 1e-6);
    EXPECT_NEAR(magnitude(11), 1.0 / 11.0, 1e-6);
    EXPECT_NEAR(magnitude(12), 0.0, 1e-6);
    EXPECT_NEAR(std::accumulate(tone.begin(), tone.end(), 0.0), 0.0, 1e-6);  // no DC
}

TEST(MusicSynth, CrossfadedLoopEndsOnTheSampleBeforeTheLoopStart) {
    std::vector<double> signal(100);
    for (int i = 0; i < 100; ++i) signal[static_cast<std::size_t>(i)] = (i * 37 % 11) - 5.0;
    const std::vector<double> before = signal;
    crossfadeLoop(signal, 40, 20);
    EXPECT_NEAR(signal[99], before[39], 1e-12);           // the loop wraps into its own continuation
    EXPECT_EQ(std::vector<double>(signal.begin(), signal.begin() + 80),
              std::vector<double>(before.begin(), before.begin() + 80));  // only the tail changes
}

TEST(MusicInstruments, EverySampleIsCleanAndEveryEnvelopeValid) {
    const std::vector<XmInstrument> instruments = makeInstruments();
    ASSERT_EQ(instruments.size(), static_cast<std::size_t>(sound::instrumentCount));
    std::size_t totalFrames = 0;
    for (const XmInstrument& instrument : instruments) {
        SCOPED_TRACE(instrument.name);
        const XmSample& sample = instrument.sample;
        const std::vector<int16_t>& data = sample.data;
        ASSERT_FALSE(instrument.name.empty());
        ASSERT_GT(data.size(), 1000u);
        EXPECT_LE(data.size(), 40000u);  // at most about a second
        totalFrames += data.size();

        int peak = 0;
        double sum = 0.0;
        for (int16_t v : data) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            sum += v;
        }
        EXPECT_GT(peak, 16000) << "not normalised";
        EXPECT_LT(peak, 32767) << "touches full scale";
        EXPECT_LT(std::fabs(sum / static_cast<double>(data.size())), 0.01 * 32768) << "DC offset";
        EXPECT_LT(std::abs(static_cast<int>(data.front())), 200) << "starts with a step";

        if (sample.loopLength > 0) {
            ASSERT_LE(sample.loopStart + sample.loopLength, data.size());
            // The jump from the loop's last sample back to its first is no
            // bigger than the steepest step inside the loop.
            int steepest = 0;
            for (uint32_t i = sample.loopStart + 1; i < sample.loopStart + sample.loopLength; ++i) {
                steepest = std::max(steepest, std::abs(data[i] - data[i - 1]));
            }
            const int wrap = std::abs(data[sample.loopStart] - data[sample.loopStart + sample.loopLength - 1]);
            EXPECT_LE(wrap, steepest);
        } else {
            EXPECT_LT(std::abs(static_cast<int>(data.back())), 200) << "one-shot ends with a step";
        }

        const XmEnvelope& envelope = instrument.volumeEnvelope;
        EXPECT_LE(envelope.points.size(), 12u);
        EXPECT_NE(envelope.points.size(), 1u);
        for (std::size_t i = 0; i < envelope.points.size(); ++i) {
            EXPECT_LE(envelope.points[i].value, 64);
            if (i > 0) {
                EXPECT_GT(envelope.points[i].tick, envelope.points[i - 1].tick);
            }
        }
        EXPECT_LT(envelope.sustain, static_cast<int>(envelope.points.size()));
        if (sample.loopLength > 0) {
            // A looped sample needs an envelope to end its note.
            EXPECT_GE(envelope.points.size(), 2u);
            EXPECT_EQ(envelope.points.back().value, 0);
        }
    }
    EXPECT_LT(totalFrames * 2, 480u * 1024u);
}

// Brightness of a stretch of a sample: RMS of the first difference over RMS
// of the signal, which grows with the share of high partials.
double brightness(const std::vector<int16_t>& data, std::size_t from, std::size_t count) {
    double level = 0.0, slope = 0.0;
    for (std::size_t i = from + 1; i < from + count; ++i) {
        level += static_cast<double>(data[i]) * data[i];
        const double d = static_cast<double>(data[i]) - data[i - 1];
        slope += d * d;
    }
    return std::sqrt(slope / level);
}

TEST(MusicInstruments, FiltersMoveTheWayTheyAreMeant) {
    // The basses start bright and close, the open one brighter throughout;
    // the swept pulse starts dark and opens towards its loop.
    const std::vector<XmInstrument> instruments = makeInstruments();
    auto sample = [&](int instrument) -> const XmSample& {
        return instruments[static_cast<std::size_t>(instrument - 1)].sample;
    };
    const XmSample& closed = sample(sound::bass);
    const XmSample& open = sample(sound::bassOpen);
    for (const XmSample* bass : {&closed, &open}) {
        SCOPED_TRACE(bass->name);
        EXPECT_GT(bass->loopStart, 8000u) << "half a second of filter decay before the loop";
        EXPECT_GT(brightness(bass->data, 0, 512), 1.5 * brightness(bass->data, bass->loopStart, 256));
    }
    EXPECT_GT(brightness(open.data, 0, 512), 1.5 * brightness(closed.data, 0, 512));
    EXPECT_GT(brightness(open.data, open.loopStart, 256), 1.5 * brightness(closed.data, closed.loopStart, 256));
    const XmSample& sweep = sample(sound::pulseSweep);
    EXPECT_GT(brightness(sweep.data, sweep.loopStart, 2048), 3.0 * brightness(sweep.data, 0, 2048));
}

TEST(MusicInstruments, SnareAndClapTailsLastAboutAFifthOfASecond) {
    // The last 2 ms within 40 dB of the loudest 2 ms ends between 0.12 and
    // 0.2 s in (at their own rate, 33452 Hz, where C-4 plays them): a tail,
    // but not a wash over the hats. A body of 180-220 Hz carries most of the
    // first 50 ms below 400 Hz.
    const std::vector<XmInstrument> instruments = makeInstruments();
    for (int drum : {sound::snare, sound::clap}) {
        const XmSample& s = instruments[static_cast<std::size_t>(drum - 1)].sample;
        SCOPED_TRACE(s.name);
        constexpr double rate = 33452.0;
        constexpr std::size_t window = 67;  // 2 ms
        std::vector<double> levels;
        for (std::size_t from = 0; from + window <= s.data.size(); from += window) {
            double energy = 0.0;
            for (std::size_t i = from; i < from + window; ++i) energy += static_cast<double>(s.data[i]) * s.data[i];
            levels.push_back(std::sqrt(energy / window));
        }
        const double loudest = *std::max_element(levels.begin(), levels.end());
        std::size_t last = 0;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (levels[i] >= loudest * 0.01) last = i;
        }
        const double tail = static_cast<double>((last + 1) * window) / rate;
        EXPECT_GT(tail, 0.12);
        EXPECT_LE(tail, 0.2);

        auto power = [&](double hz) {
            double re = 0.0, im = 0.0;
            for (std::size_t n = 0; n < static_cast<std::size_t>(rate * 0.05); ++n) {
                re += s.data[n] * std::cos(2.0 * pi * hz * static_cast<double>(n) / rate);
                im += s.data[n] * std::sin(2.0 * pi * hz * static_cast<double>(n) / rate);
            }
            return re * re + im * im;
        };
        double strongest = 0.0, strongestHz = 0.0;
        for (double hz = 80.0; hz <= 400.0; hz += 10.0) {
            if (power(hz) > strongest) {
                strongest = power(hz);
                strongestHz = hz;
            }
        }
        EXPECT_GE(strongestHz, 180.0);
        EXPECT_LE(strongestHz, 220.0);
    }
}

TEST(MusicInstruments, PitchedInstrumentsAreTunedToTheirCentreVoice) {
    // The pad's five voices spread around 200 cycles per 12800 samples at
    // 16726 Hz: 261.34 Hz, 1.9 cents below C-4; the lead's three voices
    // around 160 cycles per 10240 samples at 33452 Hz: 522.69 Hz, C-5.
    const std::vector<XmInstrument> instruments = makeInstruments();
    const XmSample& pad = instruments[sound::pad - 1].sample;
    EXPECT_EQ(pad.relativeNote, 12);
    EXPECT_EQ(pad.finetune, 2);
    const XmSample& lead = instruments[sound::lead - 1].sample;
    EXPECT_EQ(lead.relativeNote, 12);
    EXPECT_EQ(lead.finetune, 2);
    // The pad's pair is the same pitch raised by 10/128 of a semitone.
    const XmSample& pair = instruments[sound::padPair - 1].sample;
    EXPECT_EQ(pair.relativeNote, 12);
    EXPECT_EQ(pair.finetune, 12);
    // Both basses are a C-2 tone played as C-4, and so is the swept pulse's C-3 two octaves up.
    for (int bass : {sound::bass, sound::bassOpen}) {
        const XmSample& sample = instruments[static_cast<std::size_t>(bass - 1)].sample;
        EXPECT_EQ(sample.relativeNote, 36) << instruments[static_cast<std::size_t>(bass - 1)].name;
        EXPECT_EQ(sample.finetune, 2) << instruments[static_cast<std::size_t>(bass - 1)].name;
    }
    const XmSample& pulse = instruments[sound::pulse - 1].sample;
    const XmSample& sweep = instruments[sound::pulseSweep - 1].sample;
    EXPECT_EQ(sweep.relativeNote, pulse.relativeNote);
    EXPECT_EQ(sweep.finetune, pulse.finetune);
}

}  // namespace

// The pitched instruments: bass, pad, pulse, pluck, lead, chord stabs,
// bell and riser. Each is an additive tone whose partials complete whole
// cycles over the loop, with its brightness falling during the attack part;
// the instrument's envelope shapes the note.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "music/instruments.h"
#include "music/synth.h"

namespace {

int samplesFor(double rate, double seconds) { return static_cast<int>(std::lround(rate * seconds)); }

double saw(int harmonic) { return 1.0 / harmonic; }

// Renders the tone, fades its first samples in (a note never starts with
// a step) and makes it a looped sample tuned to its strongest voice.
XmInstrument looped(const std::string& name, const ToneSpec& spec, double peak, uint8_t panning,
                    double saturation = 0.0) {
    std::vector<double> signal = renderTone(spec);
    if (saturation > 0.0) {
        // The shaping of a lopsided wave leaves an offset: take the loop's
        // mean out of the whole sample.
        saturate(signal, saturation);
        double mean = 0.0;
        for (int i = spec.attackLength; i < spec.attackLength + spec.loopLength; ++i) mean += signal[static_cast<std::size_t>(i)];
        mean /= spec.loopLength;
        for (double& v : signal) v -= mean;
    }
    fadeIn(signal, std::min(spec.attackLength, 32));
    XmInstrument instrument;
    instrument.name = name;
    instrument.sample.name = name;
    instrument.sample.data = toPcm16(signal, peak);
    instrument.sample.loopStart = static_cast<uint32_t>(spec.attackLength);
    instrument.sample.loopLength = static_cast<uint32_t>(spec.loopLength);
    instrument.sample.panning = panning;
    tuneSample(instrument.sample, spec.rate, toneFrequency(spec));
    return instrument;
}

// Gain of a resonant low-pass at frequency f: the two-pole roll-off with a
// bump of `resonance` around the cutoff.
double resonantGain(double f, double cutoff, double resonance) {
    const double d = (f - cutoff) / (0.3 * cutoff);
    return lowPassGain(f, cutoff) * (1.0 + resonance * std::exp(-d * d));
}

XmInstrument makeBass(const std::string& name, double openCutoff, double closedCutoff, double decay,
                      double resonance) {
    // C-2 at 16726 Hz, a period of 256 samples: half a second of a saw with
    // extra fundamental under a resonant low-pass that closes from openCutoff
    // to closedCutoff, then one steady period as the loop.
    ToneSpec spec;
    spec.rate = rateLow;
    spec.loopLength = 256;
    spec.attackLength = samplesFor(rateLow, 0.5);
    spec.voices = {{1, 1.0}};
    spec.maxFrequency = 5000;
    spec.amplitude = [=](int h, double f, double t) {
        const double cutoff = closedCutoff + (openCutoff - closedCutoff) * std::exp(-t / decay);
        return (saw(h) + (h == 1 ? 0.7 : 0.0)) * resonantGain(f, cutoff, resonance);
    };
    XmInstrument instrument = looped(name, spec, 0.92, 128, 1.3);
    instrument.volumeEnvelope.points = {{0, 64}, {6, 56}, {30, 48}, {36, 0}};
    instrument.volumeEnvelope.sustain = 2;
    return instrument;
}

XmInstrument makePad(const std::string& name, const std::vector<ToneVoice>& voices, uint32_t seed, int sharpen) {
    // C-4 ensemble of saws a cycle or two apart over a 0.77 s loop, so they
    // drift against each other like a string section; the pair is rendered
    // from other voices and tuned `sharpen` 128ths of a semitone higher.
    ToneSpec spec;
    spec.rate = rateLow;
    spec.loopLength = 64 * 200;
    spec.attackLength = 64;
    spec.voices = voices;
    spec.maxFrequency = 6000;
    spec.phaseSeed = seed;
    spec.amplitude = [](int h, double f, double) { return saw(h) * lowPassGain(f, 1700.0); };
    // Gentle saturation: the rare moments when the voices line up are
    // rounded off, so the pad carries more level under the same peak.
    XmInstrument instrument = looped(name, spec, 0.9, 128, 1.5);
    instrument.sample.finetune = static_cast<int8_t>(instrument.sample.finetune + sharpen);
    instrument.volumeEnvelope.points = {{0, 0}, {18, 44}, {40, 64}, {90, 0}};
    instrument.volumeEnvelope.sustain = 2;
    return instrument;
}

XmInstrument makePulse() {
    // C-3 pulse of 30% width through a soft low-pass, a second pulse one
    // cycle in a hundred higher for slow movement.
    ToneSpec spec;
    spec.rate = rateLow;
    spec.loopLength = 128 * 100;
    spec.attackLength = 64;
    spec.voices = {{100, 1.0}, {101, 0.5}};
    spec.maxFrequency = 6000;
    spec.phaseSeed = 0x9015E;
    spec.amplitude = [](int h, double f, double) {
        return std::sin(pi * h * 0.3) / h * lowPassGain(f, 1300.0);
    };
    XmInstrument instrument = looped("pulse", spec, 0.9, 128, 1.3);
    instrument.volumeEnvelope.points = {{0, 64}, {4, 58}, {20, 40}, {26, 0}};
    instrument.volumeEnvelope.sustain = 2;
    return instrument;
}

XmInstrument makePulseSweep() {
    // The pulse of makePulse under a resonant low-pass that opens from 180 Hz
    // to 4.5 kHz over 1.47 s (96 blocks of 256 samples), then holds open in
    // the loop. Notes enter it with the sample offset effect, later offsets
    // for later rows, so a line of short notes brightens as it goes.
    ToneSpec spec;
    spec.rate = rateLow;
    spec.loopLength = 128 * 100;
    spec.attackLength = 96 * 256;
    spec.voices = {{100, 1.0}, {101, 0.5}};
    spec.maxFrequency = 6000;
    spec.phaseSeed = 0x9015E;
    const double sweep = spec.attackLength / spec.rate;
    spec.amplitude = [sweep](int h, double f, double t) {
        const double cutoff = 180.0 * std::pow(25.0, std::min(1.0, t / sweep));
        return std::sin(pi * h * 0.3) / h * resonantGain(f, cutoff, 1.6);
    };
    XmInstrument instrument = looped("pulse sweep", spec, 0.9, 128);
    instrument.volumeEnvelope.points = {{0, 64}, {4, 58}, {20, 40}, {26, 0}};
    instrument.volumeEnvelope.sustain = 2;
    return instrument;
}

XmInstrument makePluck() {
    // C-4 pluck: the low-pass closes fast after the attack.
    ToneSpec spec;
    spec.rate = rateLow;
    spec.loopLength = 64 * 128;
    spec.attackLength = samplesFor(rateLow, 0.25);
    spec.voices = {{128, 1.0}, {129, 0.6}};
    spec.maxFrequency = 7000;
    spec.phaseSeed = 0x91C;
    spec.coherentPhases = true;
    spec.amplitude = [](int h, double f, double t) {
        const double cutoff = 650.0 + 4800.0 * std::exp(-t / 0.045);
        return saw(h) * (h % 2 == 1 ? 1.0 : 0.7) * lowPassGain(f, cutoff);
    };
    XmInstrument instrument = looped("pluck", spec, 0.9, 72, 1.3);
    instrument.volumeEnvelope.points = {{0, 64}, {6, 40}, {25, 16}, {60, 5}, {100, 0}};
    return instrument;
}

XmInstrument makeLead() {
    // C-5 at 33452 Hz: three saws a cycle apart over the loop, a little
    // hollow (odd partials raised).
    ToneSpec spec;
    spec.rate = rateHigh;
    spec.loopLength = 64 * 160;
    spec.attackLength = 64;
    spec.voices = {{159, 0.7}, {160, 1.0}, {161, 0.7}};
    spec.maxFrequency = 11000;
    spec.phaseSeed = 0x1EAD;
    spec.coherentPhases = true;
    spec.amplitude = [](int h, double f, double) {
        return saw(h) * (h % 2 == 1 ? 1.3 : 1.0) * lowPassGain(f, 4200.0);
    };
    XmInstrument instrument = looped("lead", spec, 0.9, 128, 1.6);
    instrument.volumeEnvelope.points = {{0, 0}, {2, 64}, {12, 52}, {22, 0}};
    instrument.volumeEnvelope.sustain = 2;
    return instrument;
}

XmInstrument makeStab(const std::string& name, int third) {
    // A just-intoned triad with octave on C-4, each note doubled one cycle
    // apart; a one-shot that decays while its low-pass closes. Cycle counts
    // over 12800 samples: root 200, third 240 (minor) or 250 (major), fifth
    // 300, octave 400.
    ToneSpec spec;
    spec.rate = rateLow;
    spec.loopLength = 12800;
    spec.attackLength = samplesFor(rateLow, 0.5);
    const int notes[] = {200, third, 300, 400};
    for (int cycles : notes) {
        spec.voices.push_back({cycles - 1, 0.6});
        spec.voices.push_back({cycles + 1, 0.6});
    }
    spec.maxFrequency = 7000;
    spec.phaseSeed = static_cast<uint32_t>(0x57AB + third);
    spec.amplitude = [](int h, double f, double t) {
        const double cutoff = 700.0 + 4200.0 * std::exp(-t / 0.07);
        const double envelope = std::min(1.0, t / 0.002) * std::exp(-t / 0.15);
        return saw(h) * lowPassGain(f, cutoff) * envelope;
    };
    std::vector<double> signal = renderTone(spec);
    signal.resize(static_cast<std::size_t>(spec.attackLength));
    saturate(signal, 1.8);
    fadeIn(signal, 24);
    fadeOut(signal, 400);
    XmInstrument instrument;
    instrument.name = name;
    instrument.sample.name = name;
    instrument.sample.data = toPcm16(signal, 0.9);
    instrument.sample.panning = 140;
    tuneSample(instrument.sample, spec.rate, 200.0 * spec.rate / spec.loopLength);
    return instrument;
}

XmInstrument makeBell() {
    // C-5 bell: the upper partials ring out quickly, leaving a soft sine.
    ToneSpec spec;
    spec.rate = rateLow;
    spec.loopLength = 32 * 100;
    spec.attackLength = samplesFor(rateLow, 0.6);
    spec.voices = {{100, 1.0}, {101, 0.45}};
    spec.maxFrequency = 7500;
    spec.phaseSeed = 0xBE11;
    spec.amplitude = [](int h, double, double t) {
        switch (h) {
            case 1: return 1.0;
            case 2: return 0.45 * std::exp(-t / 0.3) + 0.05;
            case 3: return 0.25 * std::exp(-t / 0.12);
            case 4: return 0.16 * std::exp(-t / 0.07);
            case 6: return 0.1 * std::exp(-t / 0.035);
            default: return 0.0;
        }
    };
    XmInstrument instrument = looped("bell", spec, 0.9, 184);
    instrument.volumeEnvelope.points = {{0, 64}, {8, 46}, {30, 26}, {80, 10}, {150, 0}};
    return instrument;
}

XmInstrument makeRiser() {
    // Band-passed noise over a detuned C-4 and G-4: swept upwards by the
    // patterns with portamento while the volume climbs.
    const double rate = rateLow;
    const int loop = 6400;
    const int fade = 1200;
    ToneSpec spec;
    spec.rate = rate;
    spec.loopLength = loop;
    spec.attackLength = fade;
    spec.voices = {{100, 0.5}, {101, 0.5}, {150, 0.35}};
    spec.maxFrequency = 6000;
    spec.phaseSeed = 0x815E;
    spec.amplitude = [](int h, double f, double) { return saw(h) * lowPassGain(f, 2500.0); };
    std::vector<double> signal = renderTone(spec);
    // Only the noise needs the crossfade; the tone already repeats exactly.
    std::vector<double> hiss(signal.size());
    Noise noise(0x815E);
    Biquad band = Biquad::bandPass(rate, 1500.0, 0.6);
    Biquad air = Biquad::highPass(rate, 3000.0, 0.7);
    for (double& v : hiss) {
        const double white = noise.next();
        v = 1.4 * band.process(white) + 0.5 * air.process(white);
    }
    crossfadeLoop(hiss, fade, fade);
    for (std::size_t i = 0; i < signal.size(); ++i) signal[i] = 0.6 * signal[i] + hiss[i];
    fadeIn(signal, 200);
    XmInstrument instrument;
    instrument.name = "riser";
    instrument.sample.name = "riser";
    instrument.sample.data = toPcm16(signal, 0.9);
    instrument.sample.loopStart = static_cast<uint32_t>(fade);
    instrument.sample.loopLength = static_cast<uint32_t>(loop);
    instrument.sample.panning = 128;
    tuneSample(instrument.sample, rate, 100.0 * rate / loop);
    instrument.volumeEnvelope.points = {{0, 64}, {2, 64}, {8, 0}};
    instrument.volumeEnvelope.sustain = 1;
    return instrument;
}

}  // namespace

std::vector<XmInstrument> makeTonals() {
    const std::vector<ToneVoice> padVoices = {{198, 0.55}, {199, 0.8}, {200, 1.0}, {201, 0.8}, {202, 0.55}};
    const std::vector<ToneVoice> pairVoices = {{197, 0.45}, {199, 0.9}, {200, 1.0}, {202, 0.6}};
    return {makeBass("bass", 1400.0, 260.0, 0.07, 0.6),
            makePad("pad", padVoices, 0x9AD, 0),
            makePulse(),
            makePluck(),
            makeLead(),
            makeStab("stab minor", 240),
            makeStab("stab major", 250),
            makeBell(),
            makeRiser(),
            makeBass("bass open", 3800.0, 620.0, 0.16, 1.8),
            makePad("pad pair", pairVoices, 0x9AE, 10),
            makePulseSweep()};
}

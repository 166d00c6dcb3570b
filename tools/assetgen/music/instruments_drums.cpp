// The drum kit: kick, snare, clap, hats, crash, rim and tom, each rendered
// from sine sweeps and filtered noise as a one-shot sample (the crash
// sustains on a crossfaded noise loop under a decaying envelope).
#include <cmath>
#include <string>

#include "music/instruments.h"
#include "music/synth.h"

namespace {

// Rounds rate * seconds to the nearest whole sample count.
int samplesFor(double rate, double seconds) { return static_cast<int>(std::lround(rate * seconds)); }

// Saturation, when asked for, comes before the 0.5 ms fade-in and 4 ms fade-out, so the shaped
// signal still starts and ends without a step; no loop is set, so the sample plays once.
XmInstrument oneShot(const std::string& name, std::vector<double> signal, double rate, double peak,
                     uint8_t panning, double saturation = 0.0) {
    if (saturation > 0.0) saturate(signal, saturation);
    fadeIn(signal, samplesFor(rate, 0.0005));
    fadeOut(signal, samplesFor(rate, 0.004));
    XmInstrument instrument;
    instrument.name = name;
    instrument.sample.name = name;
    instrument.sample.data = toPcm16(signal, peak);
    instrument.sample.panning = panning;
    tuneUnpitched(instrument.sample, rate);
    return instrument;
}

// Divides by tanh(drive) so that 1 still maps to 1: with drive 1.8, 0.5 becomes
// tanh(0.9)/tanh(1.8) ≈ 0.757.
double softClip(double x, double drive) { return std::tanh(drive * x) / std::tanh(drive); }

XmInstrument makeKick() {
    const double rate = rateLow;
    const int length = samplesFor(rate, 0.42);
    std::vector<double> signal(static_cast<std::size_t>(length));
    Noise noise(0x6B1C);
    Biquad clickFilter = Biquad::lowPass(rate, 3500.0, 0.7);
    double phase = 0.0;
    for (int n = 0; n < length; ++n) {
        const double t = n / rate;
        // Starts at 46 + 95 + 90 = 231 Hz and falls towards 46 Hz, the fast term giving the
        // initial drop.
        const double frequency = 46.0 + 95.0 * std::exp(-t / 0.032) + 90.0 * std::exp(-t / 0.006);
        // Summing the phase sample by sample keeps the wave continuous while the frequency
        // changes; sin(2πft) would jump.
        phase += 2.0 * pi * frequency / rate;
        // Full level for the first 50 ms, then an exponential decay with a 0.12 s time constant.
        const double hold = t < 0.05 ? 1.0 : std::exp(-(t - 0.05) / 0.12);
        const double body = std::sin(phase) * hold * std::min(1.0, t / 0.0015);
        // A low-passed noise click of 3.5 ms adds the beater's attack.
        const double click = clickFilter.process(noise.next()) * std::exp(-t / 0.0035) * 0.6;
        signal[static_cast<std::size_t>(n)] = softClip(body + click, 1.8);
    }
    return oneShot("kick", signal, rate, 0.95, 128);
}

XmInstrument makeSnare() {
    // A tuned body falling from 240 to 200 Hz under a short noise rattle and
    // a bright crack; everything is 40 dB down within 0.2 s, so the hats stay
    // audible between the backbeats.
    const double rate = rateHigh;
    const int length = samplesFor(rate, 0.2);
    std::vector<double> signal(static_cast<std::size_t>(length));
    Noise noise(0x5A4E);
    Biquad high = Biquad::highPass(rate, 1200.0, 0.7);
    Biquad low = Biquad::lowPass(rate, 7500.0, 0.7);
    Biquad snap = Biquad::bandPass(rate, 3600.0, 1.0);
    double phase = 0.0;
    for (int n = 0; n < length; ++n) {
        const double t = n / rate;
        // The body pitch falls from 240 Hz towards 200 Hz within about 12 ms.
        phase += 2.0 * pi * (200.0 + 40.0 * std::exp(-t / 0.012)) / rate;
        const double body = std::sin(phase) * std::exp(-t / 0.045) * 0.95 +
                            std::sin(phase * 1.5) * std::exp(-t / 0.02) * 0.25;
        const double white = noise.next();
        const double rattle = low.process(high.process(white)) * std::exp(-t / 0.032) * 0.85;
        const double crack = snap.process(white) * std::exp(-t / 0.008) * 1.2;
        // A 0.7 ms ramp keeps the first sample at zero before clipping.
        signal[static_cast<std::size_t>(n)] = softClip((body + rattle + crack) * std::min(1.0, t / 0.0007), 2.0);
    }
    // This 30 ms fade sits in front of oneShot's own 4 ms fade, so the tail ends softly.
    fadeOut(signal, samplesFor(rate, 0.03));
    return oneShot("snare", signal, rate, 0.92, 128, 1.6);
}

XmInstrument makeClap() {
    // Four quick bursts of band-passed noise, a short room tail and a low
    // thump at 190 Hz that gives the hand clap a body.
    const double rate = rateHigh;
    const int length = samplesFor(rate, 0.2);
    std::vector<double> signal(static_cast<std::size_t>(length));
    Noise noise(0xC1A9);
    Biquad body = Biquad::bandPass(rate, 1250.0, 1.4);
    Biquad air = Biquad::bandPass(rate, 2700.0, 1.8);
    const double bursts[] = {0.0, 0.011, 0.022, 0.031};
    for (int n = 0; n < length; ++n) {
        const double t = n / rate;
        double envelope = 0.0;
        for (double start : bursts) {
            // The envelope is the largest of the bursts already started, each one decaying with a
            // 4.5 ms time constant.
            if (t >= start) envelope = std::max(envelope, std::exp(-(t - start) / 0.0045));
        }
        // From the last burst on, a slower 30 ms tail at 0.75 forms the room.
        if (t >= bursts[3]) envelope = std::max(envelope, 0.75 * std::exp(-(t - bursts[3]) / 0.03));
        const double white = noise.next();
        const double thump = std::sin(2.0 * pi * 190.0 * t) * std::exp(-t / 0.04) * 0.35 * std::min(1.0, t / 0.001);
        signal[static_cast<std::size_t>(n)] = (body.process(white) + 0.6 * air.process(white)) * envelope + thump;
    }
    fadeOut(signal, samplesFor(rate, 0.03));
    return oneShot("clap", signal, rate, 0.9, 128, 2.0);
}

// Hi-hat colour: high-passed noise and a cluster of inharmonic partials.
std::vector<double> hatSignal(double seconds, double decay, uint32_t seed) {
    const double rate = rateHigh;
    const int length = samplesFor(rate, seconds);
    std::vector<double> signal(static_cast<std::size_t>(length));
    Noise noise(seed);
    // Two identical high-pass stages in series give a steeper cut below 6.5 kHz than one would.
    Biquad high1 = Biquad::highPass(rate, 6500.0, 0.7);
    Biquad high2 = Biquad::highPass(rate, 6500.0, 0.7);
    const double partials[] = {3180.0, 4410.0, 5230.0, 6770.0, 8130.0, 9960.0};
    for (int n = 0; n < length; ++n) {
        const double t = n / rate;
        double metal = 0.0;
        // The sign of each sine gives a ±1 square wave; six of them sum to between -6 and 6 before
        // the 0.08 scaling.
        for (double f : partials) metal += std::sin(2.0 * pi * f * t) > 0.0 ? 1.0 : -1.0;
        const double mixed = noise.next() + 0.08 * metal;
        const double envelope = std::exp(-t / decay) * std::min(1.0, t / 0.0005);
        signal[static_cast<std::size_t>(n)] = high2.process(high1.process(mixed)) * envelope;
    }
    return signal;
}

XmInstrument makeCrash() {
    const double rate = rateHigh;
    const int attack = samplesFor(rate, 0.3);
    const int loop = samplesFor(rate, 0.22);
    const int length = attack + loop;
    std::vector<double> signal(static_cast<std::size_t>(length));
    Noise noise(0xC4A5);
    Biquad high = Biquad::highPass(rate, 3200.0, 0.6);
    Biquad shimmer = Biquad::bandPass(rate, 6200.0, 0.8);
    const double partials[] = {2730.0, 3910.0, 4870.0, 5560.0, 7340.0};
    for (int n = 0; n < length; ++n) {
        // t stops advancing at the end of the attack, so the envelope holds at about 0.42 +
        // 0.58·e^(-0.3/0.07) ≈ 0.428 across the loop and the loop repeats at a steady level.
        const double t = std::min(n, attack) / rate;
        const double time = n / rate;
        double metal = 0.0;
        for (double f : partials) metal += std::sin(2.0 * pi * f * time);
        const double white = noise.next();
        const double body = high.process(white) + 0.7 * shimmer.process(white) + 0.05 * metal;
        const double envelope = (0.42 + 0.58 * std::exp(-t / 0.07)) * std::min(1.0, time / 0.001);
        signal[static_cast<std::size_t>(n)] = body * envelope;
    }
    // A 50 ms crossfade at the loop point keeps the noise from clicking where it repeats.
    crossfadeLoop(signal, attack, samplesFor(rate, 0.05));
    XmInstrument instrument;
    instrument.name = "crash";
    instrument.sample.name = "crash";
    instrument.sample.data = toPcm16(signal, 0.9);
    instrument.sample.loopStart = static_cast<uint32_t>(attack);
    instrument.sample.loopLength = static_cast<uint32_t>(loop);
    instrument.sample.panning = 150;
    tuneUnpitched(instrument.sample, rate);
    // The loop only sustains the wash; the envelope lets it die in about three seconds.
    instrument.volumeEnvelope.points = {{0, 64}, {12, 46}, {40, 26}, {80, 12}, {120, 5}, {160, 0}};
    // The fadeout further lowers the level after the note is released.
    instrument.fadeout = 1024;
    return instrument;
}

XmInstrument makeRim() {
    const double rate = rateHigh;
    const int length = samplesFor(rate, 0.07);
    std::vector<double> signal(static_cast<std::size_t>(length));
    Noise noise(0x0817);
    Biquad click = Biquad::bandPass(rate, 2600.0, 1.5);
    for (int n = 0; n < length; ++n) {
        const double t = n / rate;
        // Two damped tones at 1720 and 815 Hz give the rim's pitch, with 5 ms of band-passed noise
        // as the click.
        const double tone = std::sin(2.0 * pi * 1720.0 * t) * std::exp(-t / 0.011) +
                            0.6 * std::sin(2.0 * pi * 815.0 * t) * std::exp(-t / 0.015);
        signal[static_cast<std::size_t>(n)] = tone + click.process(noise.next()) * std::exp(-t / 0.005) * 1.5;
    }
    return oneShot("rim", signal, rate, 0.85, 88);
}

XmInstrument makeTom() {
    const double rate = rateLow;
    const int length = samplesFor(rate, 0.5);
    std::vector<double> signal(static_cast<std::size_t>(length));
    Noise noise(0x7011);
    Biquad thump = Biquad::lowPass(rate, 1800.0, 0.7);
    double phase = 0.0;
    for (int n = 0; n < length; ++n) {
        const double t = n / rate;
        // Pitch falls from 182 Hz towards 112 Hz over roughly 45 ms.
        phase += 2.0 * pi * (112.0 + 70.0 * std::exp(-t / 0.045)) / rate;
        const double body = (std::sin(phase) + 0.2 * std::sin(2.0 * phase)) * std::exp(-t / 0.17);
        const double hit = thump.process(noise.next()) * std::exp(-t / 0.012) * 0.5;
        signal[static_cast<std::size_t>(n)] = softClip((body + hit) * std::min(1.0, t / 0.001), 1.3);
    }
    return oneShot("tom", signal, rate, 0.92, 104);
}

}  // namespace

// Entries must follow the enumeration from kick to tom, since patterns refer to instruments by
// those numbers. Both hats are built here: the closed one lasts 90 ms with a 20 ms decay and is
// panned right (156), the open one lasts 420 ms with a 140 ms decay and is panned left (72).
std::vector<XmInstrument> makeDrums() {
    return {makeKick(),
            makeSnare(),
            makeClap(),
            oneShot("closed hat", hatSignal(0.09, 0.02, 0xC105), rateHigh, 0.8, 156, 2.0),
            oneShot("open hat", hatSignal(0.42, 0.14, 0x0BE7), rateHigh, 0.8, 72, 1.5),
            makeCrash(),
            makeRim(),
            makeTom()};
}

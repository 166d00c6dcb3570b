// Signal generators and filters behind every instrument; all arithmetic in
// double precision with C library transcendentals, so every build renders
// the same samples.
#include "music/synth.h"

#include <algorithm>
#include <cmath>

// Maps nextBits, which lies in [0, 2^32), through division by 2^31 onto [0, 2) and then shifts it
// to [-1, 1).
double Noise::next() { return static_cast<double>(nextBits()) / 2147483648.0 - 1.0; }

// Xorshift with shifts 13, 17 and 5. A nonzero state never becomes zero, and a zero state would
// stay zero forever, which is why the constructor replaces a zero seed.
uint32_t Noise::nextBits() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Every coefficient is divided by a0, so the normalised a0 is 1; process relies on this because it
// has no a0 term.
Biquad Biquad::lowPass(double rate, double cutoff, double q) {
    const double w = 2.0 * pi * cutoff / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    Biquad f;
    f.b0 = (1.0 - c) / 2.0 / a0;
    f.b1 = (1.0 - c) / a0;
    f.b2 = f.b0;
    f.a1 = -2.0 * c / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}

Biquad Biquad::highPass(double rate, double cutoff, double q) {
    const double w = 2.0 * pi * cutoff / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    Biquad f;
    f.b0 = (1.0 + c) / 2.0 / a0;
    f.b1 = -(1.0 + c) / a0;
    f.b2 = f.b0;
    f.a1 = -2.0 * c / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}

// With b1 at zero and b2 equal to -b0, the response peaks at exactly 1 at the centre frequency and
// falls to zero at DC.
Biquad Biquad::bandPass(double rate, double centre, double q) {
    const double w = 2.0 * pi * centre / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    Biquad f;
    f.b0 = alpha / a0;
    f.b1 = 0.0;
    f.b2 = -alpha / a0;
    f.a1 = -2.0 * c / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}

double Biquad::process(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

// Example: at f equal to the cutoff, r is 1 and the gain is 1/sqrt(2), about 0.707. At twice the
// cutoff, r^4 is 16 and the gain is 1/sqrt(17), about 0.243.
double lowPassGain(double f, double cutoff) {
    const double r = f / cutoff;
    return 1.0 / std::sqrt(1.0 + r * r * r * r);
}

// Returns 0 when there are no voices. Example: 100 cycles per loop at rate 16726 with a loop of
// 4096 gives about 408.35 Hz.
double toneFrequency(const ToneSpec& spec) {
    if (spec.voices.empty()) return 0.0;
    const ToneVoice* strongest = &spec.voices[0];
    for (const ToneVoice& voice : spec.voices) {
        if (voice.gain > strongest->gain) strongest = &voice;
    }
    return strongest->cyclesPerLoop * spec.rate / spec.loopLength;
}

std::vector<double> renderTone(const ToneSpec& spec) {
    const int length = spec.attackLength + spec.loopLength;
    const int loop = spec.loopLength;
    std::vector<double> out(static_cast<std::size_t>(length), 0.0);
    // One period of a sine over the whole loop: every partial is a whole
    // number of cycles per loop, so it reads this table with an integer step.
    std::vector<double> sine(static_cast<std::size_t>(loop));
    for (int i = 0; i < loop; ++i) sine[static_cast<std::size_t>(i)] = std::sin(2.0 * pi * i / loop);

    constexpr int block = 16;  // amplitude is re-evaluated per block during the attack
    const double attackEnd = static_cast<double>(spec.attackLength) / spec.rate;
    Noise phases(spec.phaseSeed);
    for (const ToneVoice& voice : spec.voices) {
        // Takes one phase per voice from the shared generator. Because the draws come in order,
        // the result depends on the order of the voices.
        const int64_t voicePhase =
            spec.coherentPhases ? static_cast<int64_t>(phases.nextBits() % static_cast<uint32_t>(loop)) : 0;
        // Partial h runs h times the voice's cycles per loop, so it steps through the table by
        // that count modulo loop. Example: 3 cycles and a loop of 1024 give a step of 6 at h = 2.
        // Partials stop at the first one reaching maxFrequency.
        for (int h = 1;; ++h) {
            const int64_t cycles = static_cast<int64_t>(h) * voice.cyclesPerLoop;
            const double frequency = static_cast<double>(cycles) * spec.rate / loop;
            if (frequency >= spec.maxFrequency) break;
            const int64_t step = cycles % loop;
            int64_t index = spec.coherentPhases ? h * voicePhase % loop
                                                : static_cast<int64_t>(phases.nextBits() % static_cast<uint32_t>(loop));
            double gain = 0.0;
            // During the attack the gain is recomputed every 16 samples at time n/rate. At n ==
            // attackLength it is set once at attackEnd and held, so the loop stays steady. With
            // attackLength 0, this happens at n = 0.
            for (int n = 0; n < length; ++n) {
                if (n < spec.attackLength) {
                    if (n % block == 0) gain = voice.gain * spec.amplitude(h, frequency, n / spec.rate);
                } else if (n == spec.attackLength) {
                    gain = voice.gain * spec.amplitude(h, frequency, attackEnd);
                }
                out[static_cast<std::size_t>(n)] += gain * sine[static_cast<std::size_t>(index)];
                index += step;
                if (index >= loop) index -= loop;
            }
        }
    }
    return out;
}

// Requires loopStart >= fadeLength. Weight w runs from 1/fadeLength up to 1, so the last sample
// becomes the sample just before loopStart. Wrapping back to loopStart then continues as the
// signal did there.
void crossfadeLoop(std::vector<double>& signal, int loopStart, int fadeLength) {
    const int end = static_cast<int>(signal.size());
    for (int i = 0; i < fadeLength; ++i) {
        const double w = (i + 1.0) / fadeLength;
        const int target = end - fadeLength + i;
        const int source = loopStart - fadeLength + i;
        signal[static_cast<std::size_t>(target)] = std::cos(w * pi / 2.0) * signal[static_cast<std::size_t>(target)] +
                                                   std::sin(w * pi / 2.0) * signal[static_cast<std::size_t>(source)];
    }
}

// Sample i is scaled by i/count, so the first sample becomes 0. Count is clipped to the signal
// length.
void fadeIn(std::vector<double>& signal, int count) {
    count = std::min<int>(count, static_cast<int>(signal.size()));
    for (int i = 0; i < count; ++i) signal[static_cast<std::size_t>(i)] *= static_cast<double>(i) / count;
}

void fadeOut(std::vector<double>& signal, int count) {
    const int size = static_cast<int>(signal.size());
    count = std::min(count, size);
    for (int i = 0; i < count; ++i) {
        signal[static_cast<std::size_t>(size - 1 - i)] *= static_cast<double>(i) / count;
    }
}

// Output peaks at tanh(drive). A silent signal is left unchanged, which avoids dividing by zero.
void saturate(std::vector<double>& signal, double drive) {
    double maximum = 0.0;
    for (double v : signal) maximum = std::max(maximum, std::fabs(v));
    if (maximum == 0.0) return;
    for (double& v : signal) v = std::tanh(drive * v / maximum);
}

// The largest magnitude maps to peak × 32767. Clamping is symmetric, so -32768 never appears, and
// an all-zero signal stays zero.
std::vector<int16_t> toPcm16(const std::vector<double>& signal, double peak) {
    double maximum = 0.0;
    for (double v : signal) maximum = std::max(maximum, std::fabs(v));
    const double scale = maximum > 0.0 ? peak * 32767.0 / maximum : 0.0;
    std::vector<int16_t> out(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const double v = std::clamp(std::round(signal[i] * scale), -32767.0, 32767.0);
        out[i] = static_cast<int16_t>(v);
    }
    return out;
}

namespace {

// Example: 2.3 semitones gives relativeNote 2 and finetune round(0.3 × 128) = 38.
void setTuning(XmSample& sample, double semitones) {
    const double relative = std::round(semitones);
    const double fine = std::round((semitones - relative) * 128.0);
    sample.relativeNote = static_cast<int8_t>(relative);
    sample.finetune = static_cast<int8_t>(std::clamp(fine, -128.0, 127.0));
}

}  // namespace

// Example: rate 16726 and toneHz 440 give 12 × log2(2) - 9 = 3 semitones.
void tuneSample(XmSample& sample, double rate, double toneHz) {
    setTuning(sample, 12.0 * std::log2(440.0 * rate / (8363.0 * toneHz)) - 9.0);
}

// Example: rateLow gives 12 semitones and rateHigh gives 24, with finetune 0 in both cases.
void tuneUnpitched(XmSample& sample, double rate) { setTuning(sample, 12.0 * std::log2(rate / 8363.0)); }

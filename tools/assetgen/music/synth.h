// Building blocks of the instrument synthesiser: a seeded noise source,
// biquad filters, band-limited additive tones whose loops repeat exactly,
// and the steps that turn a rendered signal into a finished 16-bit sample.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "music/xm_module.h"

// Sample rates that are powers of two of 8363 Hz, the rate at which C-4
// plays a sample with relative note 0.
inline constexpr double rateLow = 16726.0;
inline constexpr double rateHigh = 33452.0;

inline constexpr double pi = 3.14159265358979323846;

// Uniform white noise in [-1, 1) from a 32-bit xorshift generator.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed == 0 ? 0x9E3779B9u : seed) {}
    double next();
    uint32_t nextBits();

private:
    uint32_t state;
};

// Second-order filter in direct form I (coefficients after the usual
// audio-cookbook formulas).
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad lowPass(double rate, double cutoff, double q);
    static Biquad highPass(double rate, double cutoff, double q);
    static Biquad bandPass(double rate, double centre, double q);  // 0 dB at the centre
    double process(double x);
};

// One oscillator of an additive tone: it completes a whole number of cycles
// over the loop, so the loop joins without a step.
struct ToneVoice {
    int cyclesPerLoop;
    double gain;
};

struct ToneSpec {
    double rate = rateLow;
    int attackLength = 0;  // samples played once before the loop
    int loopLength = 0;    // samples repeated while the note sustains
    std::vector<ToneVoice> voices;
    double maxFrequency = 7000;  // band limit: partials above it are left out
    // Amplitude of harmonic h (1-based) of frequency f at time t seconds; the
    // time stops at the loop start, so the loop is steady.
    std::function<double(int harmonic, double frequency, double seconds)> amplitude;
    uint32_t phaseSeed = 1;  // starting phases of the partials
    // When set, each voice's partials start in step (phase of partial h = h x
    // the voice's random phase), so every voice keeps the low crest of its
    // waveform instead of adding up to noise-like peaks.
    bool coherentPhases = false;
};

// Renders attackLength + loopLength samples.
std::vector<double> renderTone(const ToneSpec& spec);

// Frequency of the tone's strongest voice (the first of equals): the pitch
// the detuned voices spread around.
double toneFrequency(const ToneSpec& spec);

// Two-pole low-pass magnitude at frequency f for cutoff fc.
double lowPassGain(double f, double cutoff);

// Equal-power crossfade of the loop's last fadeLength samples into the
// samples before the loop start, so a noisy loop returns without a click.
void crossfadeLoop(std::vector<double>& signal, int loopStart, int fadeLength);

// Linear fades over the first or last count samples.
void fadeIn(std::vector<double>& signal, int count);
void fadeOut(std::vector<double>& signal, int count);

// Waveshapes the signal through tanh with the given drive, relative to its
// peak: the rare highest peaks are rounded off, so the sound carries more
// level under the same peak. Memoryless, so a loop that joined still joins.
void saturate(std::vector<double>& signal, double drive);

// Scales the signal to the given peak (fraction of full scale) and rounds it
// to 16 bits.
std::vector<int16_t> toPcm16(const std::vector<double>& signal, double peak);

// Relative note and finetune so that MIDI note m, written as XM note m - 11,
// sounds at its equal-tempered pitch when the sample, recorded at rate,
// holds a tone of frequency toneHz.
void tuneSample(XmSample& sample, double rate, double toneHz);

// Relative note and finetune so that C-4 plays the sample at its own rate.
void tuneUnpitched(XmSample& sample, double rate);

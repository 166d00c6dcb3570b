// The mix, applied to the finished score: hats and plucks bounce between
// the sides, every channel gets its level, and every section its level, so
// the quiet parts sit low and the drop and the finale come out on top.
#include <algorithm>
#include <cmath>
#include <utility>

#include "music/arrangement.h"
#include "music/instruments.h"

namespace {

// Level of each channel in dB, in the order of the Channel enumeration.
constexpr double channelGain[channelCount] = {
    -7.0,   // kick
    -2.0,   // snare
    -4.0,   // hats
    -3.0,   // perc
    -5.0,   // bass
    0.0,    // pad A
    0.0,    // pad B
    0.0,    // pad C
    -2.0,   // stab
    1.0,    // arp
    1.0,    // lead
    -1.5,   // echo
    -1.0,   // fx
    1.0,    // pulse
    1.0,    // bell
    -6.0,   // crash
    0.0,    // pad A pair
    0.0,    // pad B pair
    0.0,    // pad C pair
    0.0,    // pickup
};

// Level of each stretch of the song in dB, from its first row to the next
// stretch's; the master level is added to all.
struct Stretch {
    int from;
    double gain;
};
constexpr double masterGain = 3.0;
constexpr Stretch sections[] = {
    {at(0, 0), -2.0},   // intro
    {at(1, 0), 0.0},    // build-up
    {at(2, 0), -1.5},   // first groove
    {at(5, 0), 0.0},    // breakdown
    {at(6, 0), 1.0},    // second groove
    {at(8, 0), -3.0},   // dreamy
    {at(10, 0), 2.0},   // driving
    {at(12, 8), 2.5},   // the drop
    {at(13, 4), 0.0},   // the break
    {at(14, 4), 2.0},   // the beat returns
    {at(14, 16), 0.0},  // the last hit rings out
    {at(15, 0), -0.5},  // melodic, without drums
    {at(16, 8), 1.0},   // melodic with the beat, bridge
    {at(19, 0), 3.0},   // finale
    {at(23, 0), 1.0},   // final chord
};

double sectionGain(int time) {
    double gain = 0.0;
    for (const Stretch& stretch : sections) {
        if (stretch.from <= time) gain = stretch.gain;
    }
    return gain + masterGain;
}

// Every set-volume on the channel scaled by the gain for its row.
void level(Score& score, int channel) {
    for (int t = 0; t < songRows; ++t) {
        XmCell& c = score.cell(t, channel);
        if (c.volume < 0x10 || c.volume > 0x50) continue;
        const double factor = std::pow(10.0, (channelGain[channel] + sectionGain(t)) / 20.0);
        const long volume = std::lround((c.volume - 0x10) * factor);
        c.volume = static_cast<uint8_t>(0x10 + std::clamp(volume, 0L, 64L));
    }
}

// Notes of one instrument on a channel panned left and right in turn.
void pingPong(Score& score, int channel, int instrument, uint8_t first, uint8_t second) {
    bool left = true;
    for (int t = 0; t < songRows; ++t) {
        XmCell& c = score.cell(t, channel);
        if (c.instrument != instrument || c.effect != 0) continue;
        c.effect = fxPanning;
        c.param = left ? first : second;
        left = !left;
    }
}

// Stretches where the sustained parts duck under every kick.
constexpr std::pair<int, int> pumped[] = {{at(12, 8), at(13, 4)}, {at(14, 4), at(14, 16)}, {at(19, 0), at(23, 0)}};
constexpr double duck[3] = {0.45, 0.7, 0.9};  // level on the kick's row and the two after

// The sustained parts dip under each kick and swell back over three rows,
// the pumping of a side-chained compressor: the beat cuts through and the
// mix's peaks, which pile up on the beats, come down.
void pump(Score& score, int channel) {
    int current = 64;  // the channel's level as last set
    int restore = -1;  // row at which the ducked level returns
    for (int t = 0; t < songRows; ++t) {
        XmCell& c = score.cell(t, channel);
        if (c.volume >= 0x10 && c.volume <= 0x50) current = c.volume - 0x10;
        bool inside = false;
        for (const auto& [from, to] : pumped) inside |= t >= from && t < to;
        int step = -1;
        for (int back = 0; back < 3 && inside; ++back) {
            if (t - back >= 0 && score.cell(t - back, chKick).note != 0 && score.cell(t - back, chKick).note != xmKeyOff) {
                step = back;
                break;
            }
        }
        if (step >= 0) {
            c.volume = static_cast<uint8_t>(0x10 + std::lround(current * duck[step]));
            restore = t + 1;
        } else if (t == restore) {
            c.volume = static_cast<uint8_t>(0x10 + current);
        }
    }
}

}  // namespace

void mixDown(Score& score) {
    pingPong(score, chHats, sound::closedHat, 0x60, 0xB8);
    pingPong(score, chArp, sound::pluck, 0x48, 0xB8);
    for (int channel = 0; channel < channelCount; ++channel) level(score, channel);
    for (int channel : padChannels) pump(score, channel);
    pump(score, chEcho);
    pump(score, chPulse);
}

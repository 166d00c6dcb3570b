// The song under construction: 25 patterns addressed by absolute row
// (order x 64 + row), a harmony track, and helpers that write drum lines,
// melodies, chords, bass lines, arpeggios and echoes into them.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "music/harmony.h"
#include "music/xm_module.h"

inline constexpr int rowsPerPattern = 64;
inline constexpr int songOrders = 25;
inline constexpr int songRows = songOrders * rowsPerPattern;
inline constexpr int rowsPerBar = 16;

// Absolute row of (order, row).
constexpr int at(int order, int row) { return order * rowsPerPattern + row; }

enum Channel : int {
    chKick,
    chSnare,
    chHats,
    chPerc,
    chBass,
    chPadA,
    chPadB,
    chPadC,
    chStab,
    chArp,
    chLead,
    chEcho,
    chFx,
    chPulse,
    chBell,
    chCrash,
    chPadA2,  // the detuned pair of each pad voice, panned to the other side
    chPadB2,
    chPadC2,
    chPickup,
    channelCount
};

// Every pad channel: the three voices and their pairs.
inline constexpr int padChannels[6] = {chPadA, chPadB, chPadC, chPadA2, chPadB2, chPadC2};

// XM effect numbers used by the song.
enum Effect : uint8_t {
    fxArpeggio = 0x0,
    fxPortaUp = 0x1,
    fxPortaDown = 0x2,
    fxTonePorta = 0x3,
    fxVibrato = 0x4,
    fxPanning = 0x8,
    fxSampleOffset = 0x9,
    fxVolumeSlide = 0xA,
    fxExtended = 0xE,  // E9x: retrigger every x ticks; EDx: delay the note by x ticks
    fxGlobalVolume = 0x10,
};

class Score {
public:
    Score();

    XmCell& cell(int time, int channel);
    std::vector<XmPattern> takePatterns() { return std::move(patterns); }

    // A note by MIDI number (C-4 = 60) with a set-volume in the volume column.
    void note(int time, int channel, int midi, int instrument, int volume);
    void keyOff(int time, int channel);
    void setVolume(int time, int channel, int volume);
    // A raw volume-column command (0x60.. slides, 0x80.. fine slides, ...).
    void volumeCommand(int time, int channel, uint8_t command);
    void effect(int time, int channel, uint8_t type, uint8_t param);
    // Set-volume steps from v0 at row `from` to v1 at row `to`, every `step` rows.
    void ramp(int from, int to, int channel, int v0, int v1, int step = 1);

    // Drum line: the hit string repeats from `from` up to (not including)
    // `to`; '.' is silence, '1'..'9' a hit at that ninth of maxVolume.
    void drums(int from, int to, int channel, int instrument, std::string_view hits, int maxVolume);

    // Melody from tokens "E5:3" (pitch, length in rows). A pitch may carry
    // '~' (slide into it with tone portamento), 'v' (a delayed vibrato, on
    // lead notes of six rows or more),
    // '!' (accent). "-:n" is a key-off and rest, "_:n" holds.
    // Pitches move by `transpose` semitones. Returns the row after the melody.
    int melody(int start, int channel, int instrument, int volume, std::string_view text, int transpose = 0);

    // Harmony: one chord per `length` rows from `from`.
    void harmony(int from, int length, std::initializer_list<std::string_view> names);
    const Chord& chordAt(int time) const;

    // Pad voices follow the harmony from `from` to `to`: a voice is
    // retriggered only when its note changes; all take `volume` at `from`.
    // Each voice sounds twice, the pad and its sharper pair panned apart.
    void pads(int from, int to, int volume);
    // Set-volume steps on every pad channel (see ramp).
    void padRamp(int from, int to, int v0, int v1, int step = 1);
    // Bass line over the harmony: per row 'R' root, 'O' octave, '5' fifth,
    // '7' minor seventh, '3' the chord's third; lower case slides into the
    // note; '-' key-off; '.' nothing. `instrument` picks the closed or the
    // open bass.
    void bassLine(int from, int to, std::string_view pattern, int volume, int instrument);
    // Chord stabs over the harmony on the rows of the hit string.
    void stabs(int from, int to, std::string_view hits, int maxVolume);
    // Arpeggio over the harmony's chord tones: '0'..'3' a tone, '4'..'7' the
    // same an octave up, '-' key-off, '.' nothing; transposed by `shift`.
    void arpeggio(int from, int to, int channel, int instrument, std::string_view steps, int shift, int volume);
    // Copies a channel's notes `delay` rows later into another channel, at
    // `scale` of their volume, panned to `panning` and its mirror in turn.
    void echo(int from, int to, int source, int target, int delay, double scale, int panning);

    // The MIDI note sounding on a channel just before `time` (-1 after a
    // key-off or when nothing played).
    int soundingNote(int time, int channel) const;

private:
    std::vector<XmPattern> patterns;
    std::array<const Chord*, songRows> chordTrack{};
};

// MIDI number of a pitch name like "C#5" or "Bb3"; -1 when not a pitch.
int pitchNamed(std::string_view name);

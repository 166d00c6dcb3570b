// Pattern-writing helpers: every part of the arrangement goes through
// these, so notes, volumes and effects are written the same way throughout.
#include "music/score.h"

#include "music/instruments.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Shortest lead note, in rows, that takes a vibrato.
constexpr int vibratoMinimum = 6;

// Shifts MIDI numbering down by 11, so MIDI 60 becomes 49. soundingNote adds the 11 back. The
// clamp pins pitches outside 1..96 to the ends, so they never become 0, which soundingNote reads
// as no note.
uint8_t xmNote(int midi) { return static_cast<uint8_t>(std::clamp(midi - 11, 1, 96)); }

// The volume column holds set-volume 0..64 as 0x10..0x50. For example, 40 becomes 0x38, and
// anything above 64 becomes 0x50.
uint8_t volumeByte(int volume) { return static_cast<uint8_t>(0x10 + std::clamp(volume, 0, 64)); }

// Only '1'..'9' count as hits; '.' and every other character give 0.
int hitLevel(char c) { return c >= '1' && c <= '9' ? c - '0' : 0; }

// Rounds to the nearest step: maxVolume 60 at level 7 gives 60*7/9 = 46.67, which becomes 47.
int scaled(int maxVolume, int level) { return static_cast<int>(std::lround(maxVolume * level / 9.0)); }

// Each voice and its pair sit on opposite sides, the three pairs spread
// from left to right.
constexpr uint8_t padPanning[3] = {0x48, 0xB8, 0x68};
constexpr uint8_t pairPanning[3] = {0xB8, 0x48, 0x98};

}  // namespace

// Takes a letter, an optional '#' or 'b', then a single octave digit; anything after the digit is
// ignored. "C#5" gives 0+1 and 12*(5+1), so 73. "C4" gives 60, and "Cb4" gives 59.
int pitchNamed(std::string_view name) {
    static constexpr int semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
    int pitch = semitones[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++pitch;
        ++i;
    } else if (name[i] == 'b') {
        --pitch;
        ++i;
    }
    if (i >= name.size() || name[i] < '0' || name[i] > '9') return -1;
    const int octave = name[i] - '0';
    return 12 * (octave + 1) + pitch;
}

// Every pattern starts with 64 rows by channelCount channels of default cells.
Score::Score() : patterns(songOrders, XmPattern(rowsPerPattern, channelCount)) {}

// Absolute rows split into pattern and row: 130 becomes pattern 2, row 2. Rows outside the song
// throw instead of writing.
XmCell& Score::cell(int time, int channel) {
    if (time < 0 || time >= songRows) throw std::out_of_range("row outside the song");
    return patterns[static_cast<std::size_t>(time / rowsPerPattern)].at(time % rowsPerPattern, channel);
}

// Leaves the effect column alone, so effects written earlier on the row survive a new note.
void Score::note(int time, int channel, int midi, int instrument, int volume) {
    XmCell& c = cell(time, channel);
    c.note = xmNote(midi);
    c.instrument = static_cast<uint8_t>(instrument);
    c.volume = volumeByte(volume);
}

// Clears the instrument but keeps the row's volume and effect.
void Score::keyOff(int time, int channel) {
    XmCell& c = cell(time, channel);
    c.note = xmKeyOff;
    c.instrument = 0;
}

void Score::setVolume(int time, int channel, int volume) { cell(time, channel).volume = volumeByte(volume); }

// The byte is stored as given, with no clamping.
void Score::volumeCommand(int time, int channel, uint8_t command) { cell(time, channel).volume = command; }

// Replaces whatever effect the cell held; of two writers on one row, the later one wins.
void Score::effect(int time, int channel, uint8_t type, uint8_t param) {
    XmCell& c = cell(time, channel);
    c.effect = type;
    c.param = param;
}

// Visits rows from, from+step and so on while they are at most `to`, so v1 is reached only when
// the span is a multiple of step. For example, (0, 6, 12 to 22, step 2) writes 12, 15, 19 and 22.
// If from equals to, the loop writes v1; if from is past to, it writes nothing.
void Score::ramp(int from, int to, int channel, int v0, int v1, int step) {
    for (int t = from; t <= to; t += step) {
        const double f = to == from ? 1.0 : static_cast<double>(t - from) / (to - from);
        setVolume(t, channel, static_cast<int>(std::lround(v0 + (v1 - v0) * f)));
    }
}

// Rows with a zero level are left untouched, so anything written there earlier remains. Every hit
// is pitch 60.
void Score::drums(int from, int to, int channel, int instrument, std::string_view hits, int maxVolume) {
    for (int t = from; t < to; ++t) {
        const int level = hitLevel(hits[static_cast<std::size_t>(t - from) % hits.size()]);
        if (level > 0) note(t, channel, 60, instrument, scaled(maxVolume, level));
    }
}

int Score::melody(int start, int channel, int instrument, int volume, std::string_view text, int transpose) {
    int t = start;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        if (pos >= text.size()) break;
        // When no space follows, find returns npos and the min clamps the end to the text's end.
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        const std::string_view token = text.substr(pos, end - pos);
        pos = end;
        const std::size_t colon = token.find(':');
        if (colon == std::string_view::npos) throw std::invalid_argument("melody token without length");
        // std::stoi throws on a length that is not a number; the outer caller catches this.
        const int length = std::stoi(std::string(token.substr(colon + 1)));
        std::string_view head = token.substr(0, colon);
        bool slide = false, vibrato = false, accent = false;
        // Suffix marks may come in any order and may repeat; each only sets its flag.
        while (!head.empty() && (head.back() == '~' || head.back() == 'v' || head.back() == '!')) {
            slide |= head.back() == '~';
            vibrato |= head.back() == 'v';
            accent |= head.back() == '!';
            head.remove_suffix(1);
        }
        if (head == "-") {
            keyOff(t, channel);
        } else if (head != "_") {
            const int named = pitchNamed(head);
            if (named < 0) throw std::invalid_argument("bad pitch " + std::string(head));
            const int midi = named + transpose;
            // An accent adds 8 but never goes past 64.
            const int v = std::min(64, accent ? volume + 8 : volume);
            // A slide writes only the pitch and volume, not the instrument, so the voice already
            // sounding glides to the new pitch with portamento at speed 0x0C.
            if (slide) {
                XmCell& c = cell(t, channel);
                c.note = xmNote(midi);
                c.volume = volumeByte(v);
                effect(t, channel, fxTonePorta, 0x0C);
            } else {
                note(t, channel, midi, instrument, v);
            }
            // For "E5v:16" at row t, vibrato 0x52 covers rows t+3 and t+4, and 0x54 covers t+5 to
            // t+15. Starting at t+3 keeps a slide's portamento on row t.
            if (vibrato && instrument == sound::lead && length >= vibratoMinimum) {
                // Held lead notes only: the vibrato waits three rows, starts
                // shallow and deepens.
                for (int r = t + 3; r < t + length; ++r) effect(r, channel, fxVibrato, r < t + 5 ? 0x52 : 0x54);
            }
        }
        // Rests ("-") and holds ("_") still advance time by their length.
        t += length;
    }
    return t;
}

// Each name fills `length` rows in turn, stopping at the song's end; a later call overwrites
// earlier rows. For example, eight names at 16 rows each cover 128 rows.
void Score::harmony(int from, int length, std::initializer_list<std::string_view> names) {
    int t = from;
    for (std::string_view name : names) {
        const Chord& chord = chordNamed(name);
        for (int r = 0; r < length && t < songRows; ++r, ++t) chordTrack[static_cast<std::size_t>(t)] = &chord;
    }
}

// A row that no harmony call has covered throws, rather than guessing a chord.
const Chord& Score::chordAt(int time) const {
    const Chord* chord = chordTrack[static_cast<std::size_t>(time)];
    if (chord == nullptr) throw std::logic_error("no harmony at row " + std::to_string(time));
    return *chord;
}

// Scans backwards from the row before `time`, reading patterns directly because this method is
// const. Slide notes count as sounding because they set the note.
int Score::soundingNote(int time, int channel) const {
    for (int t = time - 1; t >= 0; --t) {
        const XmCell& c = patterns[static_cast<std::size_t>(t / rowsPerPattern)].at(t % rowsPerPattern, channel);
        if (c.note == xmKeyOff) return -1;
        if (c.note != 0) return c.note + 11;
    }
    return -1;
}

void Score::pads(int from, int to, int volume) {
    for (int t = from; t < to; ++t) {
        const Chord& chord = chordAt(t);
        for (int v = 0; v < 3; ++v) {
            const int channel = chPadA + v;
            const int pair = chPadA2 + v;
            // Only the main voice is compared; the pair is retriggered or left in step with it.
            if (soundingNote(t, channel) == chord.pad[v]) {
                // A held voice takes the new section's level too.
                if (t == from) {
                    setVolume(t, channel, volume);
                    setVolume(t, pair, volume);
                }
                continue;
            }
            // A retriggered voice also resets its panning, placing the pad and its pair on
            // opposite sides.
            note(t, channel, chord.pad[v], sound::pad, volume);
            effect(t, channel, fxPanning, padPanning[v]);
            note(t, pair, chord.pad[v], sound::padPair, volume);
            effect(t, pair, fxPanning, pairPanning[v]);
        }
    }
}

void Score::padRamp(int from, int to, int v0, int v1, int step) {
    for (int channel : padChannels) ramp(from, to, channel, v0, v1, step);
}

void Score::bassLine(int from, int to, std::string_view pattern, int volume, int instrument) {
    for (int t = from; t < to; ++t) {
        const char c = pattern[static_cast<std::size_t>(t - from) % pattern.size()];
        if (c == '.') continue;
        if (c == '-') {
            keyOff(t, chBass);
            continue;
        }
        const Chord& chord = chordAt(t);
        int midi = chord.root;
        switch (c) {
            // 'r' is not listed among these cases; like any unlisted character, it plays the root.
            // 'r' still slides because of the check below.
            case 'O': case 'o': midi += 12; break;
            case '5': case 'f': midi += 7; break;
            case '7': case 's': midi += 10; break;
            case '3': case 't': midi += chord.third; break;
            default: break;
        }
        const bool slide = c == 'o' || c == 'r' || c == 'f' || c == 's' || c == 't';
        // Bass slides keep the previous instrument and glide at 0x30, faster than the melody's
        // 0x0C.
        if (slide) {
            XmCell& cellRef = cell(t, chBass);
            cellRef.note = xmNote(midi);
            cellRef.volume = volumeByte(volume);
            effect(t, chBass, fxTonePorta, 0x30);
        } else {
            note(t, chBass, midi, instrument, volume);
        }
    }
}

void Score::stabs(int from, int to, std::string_view hits, int maxVolume) {
    for (int t = from; t < to; ++t) {
        const int level = hitLevel(hits[static_cast<std::size_t>(t - from) % hits.size()]);
        if (level == 0) continue;
        const Chord& chord = chordAt(t);
        // The sample is chosen by the chord's quality and pitched at its stabRoot.
        note(t, chStab, chord.stabRoot, chord.minor() ? sound::stabMinor : sound::stabMajor, scaled(maxVolume, level));
    }
}

void Score::arpeggio(int from, int to, int channel, int instrument, std::string_view steps, int shift, int volume) {
    for (int t = from; t < to; ++t) {
        const char c = steps[static_cast<std::size_t>(t - from) % steps.size()];
        if (c == '.') continue;
        if (c == '-') {
            keyOff(t, channel);
            continue;
        }
        const int index = c - '0';
        const Chord& chord = chordAt(t);
        // Digits above 3 wrap to the next octave: '5' gives tones[1]+12, and a shift of 12 raises
        // every tone by one octave.
        note(t, channel, chord.tones[index % 4] + 12 * (index / 4) + shift, instrument, volume);
    }
}

void Score::echo(int from, int to, int source, int target, int delay, double scale, int panning) {
    int repeats = 0;
    // Stops once the delayed row would fall past the song's end.
    for (int t = from; t < to && t + delay < songRows; ++t) {
        // The source is copied by value before the target reference is taken.
        const XmCell src = cell(t, source);
        XmCell& dst = cell(t + delay, target);
        auto scaledVolume = [&](uint8_t byte) {
            // A note without a set-volume is treated as 64, so an echo at 0.45 gets 29; a
            // set-volume of 38 gives 17.
            const int v = byte >= 0x10 && byte <= 0x50 ? byte - 0x10 : 64;
            return volumeByte(static_cast<int>(std::lround(v * scale)));
        };
        if (src.note == xmKeyOff) {
            dst.note = xmKeyOff;
        } else if (src.note != 0) {
            dst.note = src.note;
            dst.instrument = src.instrument;
            dst.volume = scaledVolume(src.volume);
            if (src.effect == fxTonePorta || src.effect == fxVibrato) {
                dst.effect = src.effect;
                dst.param = src.param;
            } else if (src.instrument != 0) {
                // Ping-pong: every other repeat on the opposite side.
                dst.effect = fxPanning;
                // repeats counts only copied notes, so panning 0xD0 alternates with 0x2F from one
                // note to the next.
                dst.param = static_cast<uint8_t>(repeats % 2 == 0 ? panning : 0xFF - panning);
            }
            ++repeats;
        } else {
            // Rows without a note pass on only their set-volume and continuing effects, so ramps
            // and slides are echoed too.
            if (src.volume >= 0x10 && src.volume <= 0x50) dst.volume = scaledVolume(src.volume);
            if (src.effect == fxTonePorta || src.effect == fxVibrato || src.effect == fxVolumeSlide) {
                dst.effect = src.effect;
                dst.param = src.param;
            }
        }
    }
}

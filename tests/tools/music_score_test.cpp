// Pattern-writing helpers of the composer: pitch names, the melody
// notation, pads that hold common tones, bass lines, drum lines, echoes.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "music/arrangement.h"
#include "music/instruments.h"
#include "music/score.h"

namespace {

uint8_t xm(int midi) { return static_cast<uint8_t>(midi - 11); }

TEST(MusicScore, PitchNames) {
    const struct {
        const char* name;
        int midi;
    } cases[] = {{"C4", 60}, {"A4", 69}, {"C#5", 73}, {"Bb3", 58}, {"G#4", 68},
                 {"E6", 88}, {"A1", 33}, {"H4", -1}, {"C", -1}, {"-", -1}};
    for (const auto& c : cases) EXPECT_EQ(pitchNamed(c.name), c.midi) << c.name;
}

TEST(MusicScore, MelodyNotation) {
    Score s;
    const int end = s.melody(at(3, 60), chLead, sound::lead, 40, "E5:3 -:2 D5~:1 C5v!:8 _:2");
    EXPECT_EQ(end, at(4, 12));  // crosses into the next pattern
    const XmCell& first = s.cell(at(3, 60), chLead);
    EXPECT_EQ(first.note, xm(76));
    EXPECT_EQ(first.instrument, sound::lead);
    EXPECT_EQ(first.volume, 0x10 + 40);
    EXPECT_EQ(s.cell(at(3, 63), chLead).note, xmKeyOff);
    const XmCell& slide = s.cell(at(4, 1), chLead);
    EXPECT_EQ(slide.note, xm(74));
    EXPECT_EQ(slide.instrument, 0);  // a tone portamento keeps the playing sample
    EXPECT_EQ(slide.effect, fxTonePorta);
    const XmCell& held = s.cell(at(4, 2), chLead);
    EXPECT_EQ(held.note, xm(72));
    EXPECT_EQ(held.volume, 0x10 + 48);  // accent
    // The vibrato waits three rows, starts shallow and deepens.
    for (int row : {2, 3, 4}) EXPECT_EQ(s.cell(at(4, row), chLead).effect, 0) << row;
    EXPECT_EQ(s.cell(at(4, 5), chLead).effect, fxVibrato);
    EXPECT_EQ(s.cell(at(4, 5), chLead).param, 0x52);
    EXPECT_EQ(s.cell(at(4, 6), chLead).param, 0x52);
    EXPECT_EQ(s.cell(at(4, 7), chLead).param, 0x54);
    EXPECT_EQ(s.cell(at(4, 9), chLead).effect, fxVibrato);
    EXPECT_TRUE(s.cell(at(4, 10), chLead).empty());  // the hold writes nothing
    EXPECT_THROW(s.melody(0, chLead, sound::lead, 40, "X5:2"), std::invalid_argument);

    // No vibrato on short notes, nor on other instruments than the lead.
    s.melody(at(6, 0), chLead, sound::lead, 40, "E5v:5");
    s.melody(at(6, 0), chBell, sound::bell, 40, "E5v:16");
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(s.cell(at(6, row), chLead).effect, 0) << row;
        EXPECT_EQ(s.cell(at(6, row), chBell).effect, 0) << row;
    }
}

TEST(MusicScore, PadsHoldCommonTones) {
    Score s;
    s.harmony(at(0, 0), 16, {"Am", "F", "C"});
    s.pads(at(0, 0), at(0, 48), 20);
    // Am (A3 C4 E4) to F (A3 C4 F4): only the top voice moves.
    EXPECT_EQ(s.cell(at(0, 0), chPadA).note, xm(57));
    EXPECT_EQ(s.cell(at(0, 0), chPadC).note, xm(64));
    // Each voice is doubled by the detuned pair on the other side.
    for (int v = 0; v < 3; ++v) {
        const XmCell& voice = s.cell(at(0, 0), chPadA + v);
        const XmCell& pair = s.cell(at(0, 0), chPadA2 + v);
        EXPECT_EQ(pair.note, voice.note);
        EXPECT_EQ(voice.instrument, sound::pad);
        EXPECT_EQ(pair.instrument, sound::padPair);
        EXPECT_EQ(pair.effect, fxPanning);
        EXPECT_EQ(voice.param < 0x80, pair.param > 0x80) << "voice " << v;
    }
    EXPECT_EQ(s.cell(at(0, 16), chPadC2).note, xm(65));
    EXPECT_EQ(s.cell(at(0, 16), chPadA2).note, 0);
    EXPECT_EQ(s.cell(at(0, 16), chPadA).note, 0);
    EXPECT_EQ(s.cell(at(0, 16), chPadB).note, 0);
    EXPECT_EQ(s.cell(at(0, 16), chPadC).note, xm(65));
    // F to C (G3 C4 E4): bottom and top move, the middle holds.
    EXPECT_EQ(s.cell(at(0, 32), chPadA).note, xm(55));
    EXPECT_EQ(s.cell(at(0, 32), chPadB).note, 0);
    EXPECT_EQ(s.cell(at(0, 32), chPadC).note, xm(64));
    EXPECT_EQ(s.soundingNote(at(0, 40), chPadB), 60);
    // A new section sets the level of a held voice without retriggering it.
    s.pads(at(0, 40), at(0, 48), 12);
    EXPECT_EQ(s.cell(at(0, 40), chPadB).note, 0);
    EXPECT_EQ(s.cell(at(0, 40), chPadB).volume, 0x10 + 12);
    EXPECT_EQ(s.cell(at(0, 40), chPadB2).volume, 0x10 + 12);
}

TEST(MusicScore, BassLineFollowsTheHarmony) {
    Score s;
    s.harmony(at(0, 0), 8, {"Am", "F"});
    s.bassLine(at(0, 0), at(0, 16), "R.O.5-o.", 40, sound::bass);
    EXPECT_EQ(s.cell(at(0, 0), chBass).note, xm(33));   // A-1
    EXPECT_EQ(s.cell(at(0, 2), chBass).note, xm(45));   // octave
    EXPECT_EQ(s.cell(at(0, 4), chBass).note, xm(40));   // fifth
    EXPECT_EQ(s.cell(at(0, 5), chBass).note, xmKeyOff);
    EXPECT_EQ(s.cell(at(0, 6), chBass).effect, fxTonePorta);  // slide to the octave
    EXPECT_EQ(s.cell(at(0, 8), chBass).note, xm(41));   // F-2 on the next chord
    EXPECT_EQ(s.cell(at(0, 14), chBass).note, xm(53));
}

TEST(MusicScore, DrumLevelsAndEcho) {
    Score s;
    s.drums(at(0, 0), at(0, 8), chSnare, sound::snare, "9..3", 54);
    EXPECT_EQ(s.cell(at(0, 0), chSnare).volume, 0x10 + 54);
    EXPECT_EQ(s.cell(at(0, 3), chSnare).volume, 0x10 + 18);
    EXPECT_EQ(s.cell(at(0, 4), chSnare).note, xm(60));
    EXPECT_TRUE(s.cell(at(0, 5), chSnare).empty());

    s.note(at(0, 62), chLead, 69, sound::lead, 40);
    s.keyOff(at(1, 2), chLead);
    s.echo(at(0, 60), at(1, 4), chLead, chEcho, 3, 0.5, 0xC0);
    const XmCell& repeated = s.cell(at(1, 1), chEcho);
    EXPECT_EQ(repeated.note, xm(69));
    EXPECT_EQ(repeated.volume, 0x10 + 20);
    EXPECT_EQ(repeated.effect, fxPanning);
    EXPECT_EQ(repeated.param, 0xC0);
    EXPECT_EQ(s.cell(at(1, 5), chEcho).note, xmKeyOff);
    // Ping-pong: the next repeat answers from the other side.
    s.note(at(1, 8), chLead, 72, sound::lead, 40);
    s.echo(at(1, 8), at(1, 9), chLead, chEcho, 3, 0.5, 0xC0);
    EXPECT_EQ(s.cell(at(1, 11), chEcho).note, xm(72));
    EXPECT_EQ(s.cell(at(1, 11), chEcho).param, 0xC0);  // a new echo call starts on the given side
    s.note(at(2, 0), chLead, 69, sound::lead, 40);
    s.note(at(2, 4), chLead, 71, sound::lead, 40);
    s.echo(at(2, 0), at(2, 8), chLead, chEcho, 3, 0.5, 0xC0);
    EXPECT_EQ(s.cell(at(2, 3), chEcho).param, 0xC0);
    EXPECT_EQ(s.cell(at(2, 7), chEcho).param, 0x3F);
}

TEST(MusicMix, WideHatsAndPlucksCentredFoundation) {
    const XmModule song = composeSong();
    auto cellAt = [&](int time, int channel) -> const XmCell& {
        return song.patterns[static_cast<std::size_t>(time / rowsPerPattern)].at(time % rowsPerPattern, channel);
    };
    // Closed hats and plucks bounce between the sides, note by note.
    for (const auto& [channel, instrument] : {std::pair{chHats, sound::closedHat}, std::pair{chArp, sound::pluck}}) {
        int previous = -1, hits = 0;
        for (int t = 0; t < songRows; ++t) {
            const XmCell& c = cellAt(t, channel);
            if (c.instrument != instrument) continue;
            ASSERT_EQ(c.effect, fxPanning) << "row " << t;
            if (previous >= 0) {
                EXPECT_EQ(c.param < 0x80, previous > 0x80) << "row " << t;
            }
            previous = c.param;
            ++hits;
        }
        EXPECT_GT(hits, 200);
    }
    // In the first groove the hats alternate loud and soft.
    for (int row = 0; row < 62; row += 2) {
        EXPECT_GT(cellAt(at(2, row), chHats).volume, cellAt(at(2, row + 1), chHats).volume) << "row " << row;
    }
    // Kick, snare, bass and lead stay in the middle: no panning effect on
    // their channels and centred samples.
    for (int channel : {chKick, chSnare, chBass, chLead}) {
        for (int t = 0; t < songRows; ++t) EXPECT_NE(cellAt(t, channel).effect, fxPanning) << channel << " " << t;
    }
    for (int instrument : {sound::kick, sound::snare, sound::clap, sound::bass, sound::bassOpen, sound::lead}) {
        EXPECT_EQ(song.instruments[static_cast<std::size_t>(instrument - 1)].sample.panning, 128) << instrument;
    }
}

TEST(MusicHarmony, EverySectionHasItsOwnProgressionAndTheFinaleLifts) {
    Score s;
    writeOpening(s);
    writeMiddle(s);
    writeClosing(s);
    // The first bar-long chords of each section, one per 16 rows.
    auto progression = [&](int order, int row) {
        std::string names;
        for (int bar = 0; bar < 4; ++bar) names += std::string(s.chordAt(at(order, row) + 16 * bar).name) + " ";
        return names;
    };
    const struct {
        const char* section;
        int order, row;
    } sections[] = {{"intro", 0, 0},   {"build-up", 1, 0},  {"groove", 2, 0},   {"second groove", 6, 0},
                    {"dreamy", 8, 0},  {"driving", 10, 0},  {"drop", 12, 16},   {"melodic", 15, 0},
                    {"bridge", 17, 0}, {"finale", 19, 0},   {"lifted finale", 21, 0}};
    for (const auto& a : sections) {
        for (const auto& b : sections) {
            if (&a < &b) {
                EXPECT_NE(progression(a.order, a.row), progression(b.order, b.row)) << a.section << " and " << b.section;
            }
        }
    }
    // From order 21 the finale is a tone higher: the same hook, and B minor
    // to the end.
    for (int row = 0; row < 64; ++row) {
        const XmCell& low = s.cell(at(19, row), chLead);
        const XmCell& high = s.cell(at(21, row), chLead);
        if (low.note == 0 || low.note == xmKeyOff) {
            EXPECT_EQ(high.note, low.note) << "row " << row;
        } else {
            EXPECT_EQ(high.note, low.note + 2) << "row " << row;
        }
    }
    EXPECT_EQ(s.chordAt(at(21, 0)).name, "Bm");
    EXPECT_EQ(s.chordAt(at(22, 56)).name, "F#");
    EXPECT_EQ(s.chordAt(at(23, 0)).root % 12, 11);  // B
    // The finale's hook is its own, not the first groove's theme again.
    int notes = 0, same = 0;
    for (int row = 0; row < 64; ++row) {
        const uint8_t finale = s.cell(at(19, row), chLead).note, groove = s.cell(at(3, row), chLead).note;
        if (finale == 0 && groove == 0) continue;
        ++notes;
        same += finale % 12 == groove % 12;  // the same pitch class, in any octave
    }
    EXPECT_LT(same * 4, notes);
}

}  // namespace

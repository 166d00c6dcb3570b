// Orders 6-14: the second groove (theme B on the pulse over F G Em Am and
// an acid-style bass), the dreamy arpeggio section falling through major
// sevenths, and the driving section on Am Em Dm Em with its riser into
// 11/54, the drop at 12/8 on F Dm E Am, the break at 13/4 and the last hits
// at 14/4 and 14/16.
#include "music/arrangement.h"
#include "music/instruments.h"
#include "music/themes.h"

using namespace sound;

namespace {

// Chip arpeggio on the pulse: the chord root held with effect 0xy cycling
// through the chord's intervals on every tick.
void chipArpeggio(Score& s, int from, int to, int volume) {
    for (int t = from; t < to; ++t) {
        const Chord& chord = s.chordAt(t);
        const bool changed = t == from || &s.chordAt(t - 1) != &chord;
        if (changed) s.note(t, chPulse, chord.root + 24, pulse, volume);
        s.effect(t, chPulse, fxArpeggio, static_cast<uint8_t>((chord.third << 4) | 7));
    }
}

void writeSecondGroove(Score& s) {
    // Orders 6-7: F G Em Am; clap on rows 4, 12, 20... and a pickup on the
    // row before each; kick on 0, 6, 8; open hats on the off-beats; bass
    // with octave slides; theme B on the pulse with its echo.
    s.harmony(at(6, 0), 16, {"F", "G", "Em", "Am", "F", "G", "Em", "Am"});
    s.keyOff(at(6, 0), chFx);
    s.note(at(6, 0), chCrash, 60, crash, 40);
    s.note(at(7, 0), chCrash, 60, crash, 32);
    s.pads(at(6, 0), at(8, 0), 13);
    s.drums(at(6, 0), at(8, 0), chKick, kick, "9.....6.9.......", 60);
    s.drums(at(6, 0), at(8, 0), chSnare, clap, "....9.......9...", 60);
    s.drums(at(6, 0), at(8, 0), chHats, closedHat, "5.3.5.3.5.3.5.4.", 44);
    s.drums(at(6, 0), at(8, 0), chHats, openHat, "..8...8...8...8.", 22);
    s.drums(at(6, 0), at(7, 56), chPerc, rim, ".......3......3.", 30);
    // The plane jumps on rows 3, 11, 19...: a high tom blip one row before
    // each clap, alternating between two pitches.
    for (int t = at(6, 3); t < at(8, 0); t += 8) {
        const bool first = (t - at(6, 3)) % 16 == 0;
        s.note(t, chPickup, first ? 79 : 74, tom, first ? 40 : 32);
    }
    const int fill[] = {64, 62, 59, 55};
    for (int i = 0; i < 4; ++i) s.note(at(7, 56 + 2 * i), chPerc, fill[i], tom, 44);
    s.bassLine(at(6, 0), at(8, 0), "R.RO..R.5.Ro..R.", 42, bassOpen);
    s.stabs(at(6, 0), at(8, 0), "9...............", 24);
    s.arpeggio(at(6, 0), at(7, 0), chArp, pluck, "0.1.2.3.4.3.2.1.", 0, 14);
    s.arpeggio(at(7, 0), at(8, 0), chArp, pluck, "0123", 0, 14);
    s.melody(at(6, 0), chPulse, pulse, 40, themeB1);
    s.melody(at(7, 0), chPulse, pulse, 40, themeB2);
    s.keyOff(at(8, 0), chPulse);
    s.echo(at(6, 0), at(8, 0), chPulse, chEcho, 3, 0.45, 0x30);
}

void writeDreamy(Score& s) {
    // Orders 8-9: Fmaj7 Em7 Dm7 Cmaj7, then Fmaj7 Em7 Dm7 Esus4-E. No kick;
    // soft hats, a rim on the last sixteenth of every bar (8/15 starts the
    // carousel), bell arpeggios with echo, chip arpeggios on the pulse, a
    // falling line of sevenths on the lead, and a tom fill from 9/52.
    s.harmony(at(8, 0), 16, {"Fmaj7", "Em7", "Dm7", "Cmaj7", "Fmaj7", "Em7", "Dm7"});
    s.harmony(at(9, 48), 8, {"Esus4", "E"});
    s.note(at(8, 0), chCrash, 60, crash, 30);
    s.note(at(8, 0), chKick, 60, kick, 50);
    s.keyOff(at(8, 0), chArp);
    s.pads(at(8, 0), at(10, 0), 22);
    s.drums(at(8, 0), at(10, 0), chHats, closedHat, "..4...3...4...3.", 30);
    s.drums(at(8, 0), at(9, 48), chPerc, rim, "...............6", 30);
    const int fill[] = {64, 60, 57, 53};
    for (int i = 0; i < 4; ++i) s.note(at(9, 52 + 4 * i), chPerc, fill[i], tom, 36 + 3 * i);
    s.note(at(9, 62), chSnare, 60, snare, 34);
    s.bassLine(at(8, 0), at(10, 0), "R...............", 30, bass);
    s.arpeggio(at(8, 0), at(10, 0), chBell, bell, "0123432101234321", 12, 22);
    s.echo(at(8, 0), at(10, 0), chBell, chEcho, 3, 0.5, 0x30);
    chipArpeggio(s, at(8, 0), at(10, 0), 12);
    s.melody(at(9, 0), chLead, lead, 26, "E5v:16 D5v:16 C5v:16 B4v:8 G#4v:8");
    s.keyOff(at(10, 0), chLead);
    s.keyOff(at(10, 0), chPulse);
}

void writeDriving(Score& s) {
    // Orders 10-11: Am Em Dm Em (the second time ending on E major, the
    // dominant of the drop) over a rolling sixteenth bass; the kick enters
    // with a crash at 10/16 as the picture slides in; the riser climbs into
    // the impact at 11/54, then a snare roll builds to the drop.
    s.harmony(at(10, 0), 16, {"Am", "Em", "Dm", "Em", "Am", "Em", "Dm", "E"});
    s.harmony(at(12, 0), 8, {"E", "Am"});
    s.harmony(at(12, 16), 16, {"F", "Dm", "E", "Am", "F", "Dm", "E", "Am", "Am", "Am", "Am"});
    s.pads(at(10, 0), at(11, 54), 14);
    s.drums(at(10, 0), at(11, 54), chHats, closedHat, "7394739473947394", 46);
    s.drums(at(11, 0), at(11, 54), chHats, openHat, "..7...7...7...7.", 22);
    s.drums(at(10, 16), at(11, 54), chKick, kick, "9...", 60);
    s.note(at(10, 16), chCrash, 60, crash, 44);
    s.drums(at(10, 16), at(11, 0), chSnare, snare, "....6.......6...", 44);
    s.drums(at(11, 0), at(11, 54), chSnare, clap, "....9.......9...", 60);
    s.bassLine(at(10, 0), at(11, 0), ".RRO.RRO.RRO.RRO", 38, bass);
    s.bassLine(at(11, 0), at(11, 54), ".RRO.RRO.RRO.RRO", 40, bassOpen);
    s.arpeggio(at(10, 0), at(11, 54), chArp, pluck, "0102010301020103", 12, 16);
    s.stabs(at(11, 0), at(11, 48), "...9..9....9..9.", 26);
    s.note(at(11, 22), chFx, 60, riser, 4);
    s.ramp(at(11, 23), at(11, 53), chFx, 6, 44, 1);
    for (int r = 22; r < 54; ++r) s.effect(at(11, r), chFx, fxPortaUp, 0x03);
    s.keyOff(at(11, 54), chFx);

    // The impact at 11/54 and the roll into the drop.
    const int impact = at(11, 54);
    s.note(impact, chCrash, 60, crash, 50);
    s.note(impact, chKick, 60, kick, 64);
    s.note(impact, chPerc, 55, tom, 50);
    s.note(impact, chStab, 52, stabMajor, 44);
    s.note(impact, chBass, 40, sound::bass, 44);
    s.keyOff(impact, chArp);
    s.keyOff(impact + 4, chBass);
    s.drums(at(11, 56), at(12, 0), chSnare, snare, "9.", 40);
    s.drums(at(12, 0), at(12, 8), chSnare, snare, "9", 40);
    s.ramp(at(11, 56), at(12, 7), chSnare, 14, 56);
    for (int r = 4; r < 8; ++r) s.effect(at(12, r), chSnare, fxExtended, 0x93);
    s.pads(at(11, 54), at(12, 8), 14);
}

void writeDrop(Score& s) {
    // Order 12 from row 8 to 13/4: everything in, four-on-the-floor, stabs
    // and a high lead riff with echo; the break at 13/4 leaves pads, plucks,
    // the chip arpeggio and a bell line over F Dm E; a riser brings the beat back
    // at 14/4, and the last hit at 14/16 rings out under a falling sweep.
    const int drop = at(12, 8);
    const int brk = at(13, 4);
    s.note(drop, chCrash, 60, crash, 50);
    s.pads(drop, brk, 15);
    s.drums(drop, brk, chKick, kick, "9...7...", 62);
    s.drums(drop, brk, chSnare, clap, "....9.......9...", 60);
    s.drums(drop, brk, chPerc, snare, "....6.......6...", 36);
    s.drums(drop, brk, chHats, closedHat, "8494549484945494", 48);
    s.drums(drop, brk, chHats, openHat, "..8...8...8...8.", 24);
    s.bassLine(drop, brk, ".ROR.ROR.ROR.ROR", 42, bassOpen);
    s.stabs(drop, at(12, 16), "9..9..9.", 32);
    s.stabs(at(12, 16), brk, "9..9..9...9..9..", 30);
    s.arpeggio(drop, brk, chArp, pluck, "0123", 12, 16);
    s.melody(drop, chLead, lead, 36, dropRiff);
    s.echo(drop, at(13, 16), chLead, chEcho, 3, 0.4, 0xD0);

    // The break.
    s.note(brk, chCrash, 60, crash, 44);
    s.note(brk, chKick, 60, kick, 60);
    s.keyOff(brk + 2, chBass);
    s.pads(brk, at(14, 16), 24);
    s.arpeggio(brk, at(14, 4), chArp, pluck, "0.1.2.3.4.3.2.1.", 12, 20);
    chipArpeggio(s, at(13, 16), at(14, 4), 14);
    s.melody(at(13, 16), chBell, bell, 30,
             "F5:3 E5:3 C5:4 A4:2 C5:4 "
             "F5:3 E5:3 D5:4 A4:2 D5:4 "
             "E5:6 B4:2 D5:4 G#5:4");
    s.echo(at(13, 16), at(14, 4), chBell, chEcho, 3, 0.5, 0x30);
    s.drums(at(13, 48), at(14, 4), chHats, closedHat, "5.3.", 34);
    s.drums(at(13, 56), at(14, 4), chSnare, snare, "9", 40);
    s.ramp(at(13, 56), at(14, 3), chSnare, 12, 50);
    s.note(at(13, 36), chFx, 60, riser, 4);
    s.ramp(at(13, 37), at(14, 3), chFx, 6, 42, 1);
    for (int r = at(13, 36); r < at(14, 4); ++r) s.effect(r, chFx, fxPortaUp, 0x03);

    // The beat returns at 14/4 and ends with the hit at 14/16.
    const int back = at(14, 4);
    const int last = at(14, 16);
    s.keyOff(back, chFx);
    s.keyOff(back, chPulse);
    s.note(back, chCrash, 60, crash, 48);
    s.drums(back, last, chKick, kick, "9...7...", 62);
    s.drums(back, last, chSnare, clap, "....9.......9...", 60);
    s.drums(back, last, chHats, closedHat, "8494", 48);
    s.bassLine(back, last, ".ROR", 42, bassOpen);
    s.stabs(back, last, "9..9..9...9.", 30);
    s.arpeggio(back, last, chArp, pluck, "0123", 12, 18);
    s.note(last, chCrash, 60, crash, 52);
    s.note(last, chKick, 60, kick, 64);
    s.note(last, chPerc, 53, tom, 50);
    s.note(last, chStab, 57, stabMinor, 46);
    s.note(last, chBass, 33, sound::bass, 46);
    s.keyOff(last, chArp);
    s.keyOff(last + 24, chBass);
    s.ramp(last + 1, last + 23, chBass, 42, 10, 2);
    s.note(last, chFx, 72, riser, 30);
    s.ramp(last + 1, last + 24, chFx, 28, 0, 1);
    for (int r = last; r < last + 24; ++r) s.effect(r, chFx, fxPortaDown, 0x04);
    s.keyOff(last + 25, chFx);
    s.pads(at(14, 16), at(15, 0), 22);
    s.padRamp(at(14, 18), at(14, 48), 22, 12, 2);
    s.arpeggio(at(14, 32), at(15, 0), chBell, bell, "0...2...4...2...", 12, 16);
    s.echo(at(14, 32), at(15, 0), chBell, chEcho, 3, 0.5, 0x30);
}

}  // namespace

void writeMiddle(Score& score) {
    writeSecondGroove(score);
    writeDreamy(score);
    writeDriving(score);
    writeDrop(score);
}

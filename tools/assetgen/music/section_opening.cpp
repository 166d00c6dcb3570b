// Orders 0-5: the atmospheric intro (pads, the swept pulse, bell) on
// Am9 Fmaj7 Em7, the build-up climbing Dm7 Em7 Fmaj7 G with its riser into
// order 2, the first groove on Am G F E with its own theme, and the
// breakdown on Fmaj7 Dm7 Am9 Esus4-E that thins out to pads and bell.
#include <cmath>

#include "music/arrangement.h"
#include "music/instruments.h"
#include "music/themes.h"

using namespace sound;

namespace {

// Gives every note of a channel from `from` to `to` a sample offset growing
// from `first` to `last` (in 256-sample steps): on the swept pulse, later
// notes start further into the opening filter.
void filterSweep(Score& s, int from, int to, int channel, int first, int last) {
    for (int t = from; t < to; ++t) {
        const XmCell& c = s.cell(t, channel);
        if (c.note == 0 || c.note == xmKeyOff) continue;
        const double f = static_cast<double>(t - from) / (to - from);
        s.effect(t, channel, fxSampleOffset, static_cast<uint8_t>(std::lround(first + (last - first) * f)));
    }
}

void writeIntro(Score& s) {
    // Order 0: pads swell in, the pulse walks up and down the chord while its
    // filter opens, the bell answers with long notes; a snare pickup on row
    // 63 opens the build-up.
    s.harmony(at(0, 0), 16, {"Am9", "Am9", "Fmaj7", "Em7"});
    s.pads(at(0, 0), at(1, 0), 24);
    s.padRamp(at(0, 0), at(0, 40), 4, 24, 2);
    s.arpeggio(at(0, 0), at(1, 0), chPulse, pulseSweep, "0.2.3.2.1.2.3.2.", -12, 12);
    filterSweep(s, at(0, 0), at(1, 0), chPulse, 0x00, 0x50);
    s.ramp(at(0, 1), at(0, 63), chPulse, 8, 30);
    s.melody(at(0, 8), chBell, bell, 26, "E5:16 B4:8 C5:16 D5:8 B4:8");
    s.echo(at(0, 0), at(1, 0), chBell, chEcho, 3, 0.5, 0x30);
    s.note(at(0, 40), chFx, 60, riser, 2);
    s.ramp(at(0, 41), at(0, 62), chFx, 3, 16, 3);
    for (int r = 40; r < 63; ++r) s.effect(at(0, r), chFx, fxPortaUp, 0x01);
    s.keyOff(at(0, 63), chFx);
    s.note(at(0, 63), chSnare, 60, snare, 40);
}

void writeBuildUp(Score& s) {
    // Order 1: kick and backbeat enter under the flashing bands, the bass
    // pulses on the off-beats, the riser climbs from row 32; a snare roll
    // with tom and stab hits on rows 58 and 60 leads into the groove.
    const int o = 1;
    s.harmony(at(o, 0), 16, {"Dm7", "Em7", "Fmaj7", "G"});
    s.pads(at(o, 0), at(o + 1, 0), 24);
    s.arpeggio(at(o, 0), at(o + 1, 0), chPulse, pulseSweep, "0.2.3.2.1.2.3.2.", -12, 30);
    filterSweep(s, at(o, 0), at(o + 1, 0), chPulse, 0x18, 0x5A);
    s.bassLine(at(o, 0), at(o + 1, 0), "..R...R...R...R.", 40, bass);
    s.ramp(at(o, 2), at(o, 46), chBass, 26, 42, 4);
    s.drums(at(o, 0), at(o, 48), chKick, kick, "9.......9.......", 56);
    s.drums(at(o, 48), at(o + 1, 0), chKick, kick, "9...9...9...9...", 60);
    s.drums(at(o, 0), at(o, 48), chSnare, snare, "....7.......7...", 56);
    s.drums(at(o, 48), at(o + 1, 0), chSnare, snare, "9", 50);
    s.ramp(at(o, 48), at(o, 63), chSnare, 18, 46);
    for (int r = 60; r < 64; ++r) s.effect(at(o, r), chSnare, fxExtended, 0x93);
    s.drums(at(o, 16), at(o, 48), chHats, closedHat, "6363636363636363", 42);
    s.ramp(at(o, 16), at(o, 47), chHats, 14, 38, 2);
    s.arpeggio(at(o, 32), at(o + 1, 0), chArp, pluck, "0123", 12, 16);
    s.ramp(at(o, 32), at(o, 63), chArp, 8, 22, 2);
    s.note(at(o, 32), chFx, 60, riser, 4);
    s.ramp(at(o, 33), at(o, 63), chFx, 6, 40, 1);
    for (int r = 32; r < 64; ++r) s.effect(at(o, r), chFx, fxPortaUp, 0x03);
    for (int r : {58, 60}) {
        s.note(at(o, r), chPerc, r == 58 ? 60 : 55, tom, 44);
        s.note(at(o, r), chStab, 55, stabMajor, 34);
    }
}

void writeGroove(Score& s) {
    // Orders 2-4: kick on rows 0, 8 (and 10), snare on 4 and 12, sixteenth
    // hats with an open hat on row 14; the bass bounces on root, octave and
    // fifth; stabs announce "go!"; the groove theme enters in order 3 with
    // its echo.
    s.harmony(at(2, 0), 16, {"Am", "G", "F", "E", "Am", "G", "F", "E", "Am", "G", "F", "E"});
    s.keyOff(at(2, 0), chFx);
    s.note(at(2, 0), chCrash, 60, crash, 46);
    s.pads(at(2, 0), at(5, 0), 14);
    s.drums(at(2, 0), at(4, 48), chKick, kick, "9.......9.6.....", 60);
    s.drums(at(4, 48), at(5, 0), chKick, kick, "9.......9.6...6.", 60);
    s.drums(at(2, 0), at(5, 0), chSnare, snare, "....9.......9..2", 52);
    s.drums(at(3, 56), at(4, 0), chSnare, snare, "....9.57", 52);  // fill at the end of the phrase
    s.drums(at(2, 0), at(5, 0), chHats, closedHat, "8494849484948494", 42);
    s.drums(at(2, 0), at(5, 0), chHats, openHat, "..............8.", 24);
    s.drums(at(4, 0), at(5, 0), chPerc, clap, "....7.......7...", 40);
    s.bassLine(at(2, 0), at(5, 0), "R..R..O...R.5.O.", 44, bassOpen);
    s.stabs(at(2, 0), at(3, 0), "9..9..9.........", 34);
    s.stabs(at(3, 0), at(5, 0), "9...............", 26);
    s.arpeggio(at(2, 0), at(3, 0), chArp, pluck, "0123212301232143", 12, 22);
    s.arpeggio(at(3, 0), at(5, 0), chArp, pluck, "0.2.1.3.2.4.3.2.", 0, 18);
    s.keyOff(at(3, 0), chPulse);
    s.arpeggio(at(2, 0), at(3, 0), chPulse, pulse, "0.2.3.2.1.2.3.2.", -12, 16);
    s.melody(at(3, 0), chLead, lead, 42, grooveTheme1);
    s.melody(at(4, 0), chLead, lead, 42, grooveTheme2);
    s.keyOff(at(5, 2), chLead);
    s.echo(at(3, 0), at(5, 8), chLead, chEcho, 3, 0.45, 0xD0);
}

void writeBreakdown(Score& s) {
    // Order 5: the beat thins out and stops at row 30 with a tom, the screen
    // goes black at row 46 on a deep kick; pads and bell carry Fmaj7 Dm7 Am9
    // Esus4-E, and a snare roll and riser lead into the second groove.
    const int o = 5;
    s.harmony(at(o, 0), 16, {"Fmaj7", "Dm7", "Am9"});
    s.harmony(at(o, 48), 8, {"Esus4", "E"});
    s.note(at(o, 0), chCrash, 60, crash, 38);
    s.pads(at(o, 0), at(o + 1, 0), 22);
    s.padRamp(at(o, 16), at(o, 46), 22, 14, 2);
    s.padRamp(at(o, 48), at(o, 63), 14, 26, 1);
    s.drums(at(o, 0), at(o, 29), chKick, kick, "9.......9.......", 60);
    s.ramp(at(o, 8), at(o, 24), chKick, 54, 40, 8);
    s.drums(at(o, 0), at(o, 29), chSnare, snare, "....7.......7...", 52);
    s.drums(at(o, 0), at(o, 32), chHats, closedHat, "6.3.6.3.6.3.6.3.", 40);
    s.ramp(at(o, 16), at(o, 30), chHats, 30, 10, 2);
    s.note(at(o, 30), chPerc, 55, tom, 46);
    s.note(at(o, 46), chKick, 53, kick, 54);
    s.drums(at(o, 56), at(o + 1, 0), chSnare, snare, "9", 40);
    s.ramp(at(o, 56), at(o, 63), chSnare, 8, 36);
    s.bassLine(at(o, 0), at(o, 16), "R..R..O...R.5.O.", 44, bassOpen);
    s.bassLine(at(o, 16), at(o, 48), "R...............", 36, bass);
    s.ramp(at(o, 17), at(o, 46), chBass, 34, 20, 3);
    s.bassLine(at(o, 48), at(o + 1, 0), "R.......", 34, bass);
    s.melody(at(o, 32), chBell, bell, 30, "E5:8 D5:4 C5:4 A4:8 G#4:8");
    s.echo(at(o, 16), at(o + 1, 0), chBell, chEcho, 3, 0.5, 0x30);
    s.note(at(o, 48), chFx, 60, riser, 2);
    s.ramp(at(o, 49), at(o, 63), chFx, 4, 28, 1);
    for (int r = 48; r < 64; ++r) s.effect(at(o, r), chFx, fxPortaUp, 0x02);
}

}  // namespace

void writeOpening(Score& score) {
    writeIntro(score);
    writeBuildUp(score);
    writeGroove(score);
    writeBreakdown(score);
}

// Orders 15-24: the melodic mid-section (theme B over Dm7 G Cmaj7 Am
// without drums, the beat entering at 16/8, theme C, the thinning and the
// build into the finale), the finale with its own hook over
// four-on-the-floor and the lift to B minor at order 21, the final chord at
// 23/0 and its fade to silence in order 24.
#include "music/arrangement.h"
#include "music/instruments.h"
#include "music/themes.h"

using namespace sound;

namespace {

void riserInto(Score& s, int from, int to, int peak) {
    s.note(from, chFx, 60, riser, 4);
    s.ramp(from + 1, to - 1, chFx, 6, peak, 1);
    for (int t = from; t < to; ++t) s.effect(t, chFx, fxPortaUp, 0x03);
    s.keyOff(to, chFx);
}

void writeMelodic(Score& s) {
    // Order 15: theme B on the lead, reharmonised over Dm7 G Cmaj7 Am, with
    // bell and bass only; order 16: its answer, a soft snare roll, and the
    // beat entering at 16/8.
    s.harmony(at(15, 0), 16, {"Dm7", "G", "Cmaj7", "Am", "Dm7", "G", "Cmaj7", "Am"});
    s.pads(at(15, 0), at(16, 8), 22);
    s.pads(at(16, 8), at(17, 0), 16);
    s.padRamp(at(15, 0), at(15, 12), 12, 22, 2);
    s.bassLine(at(15, 0), at(16, 8), "R.......R.......", 30, bass);
    s.arpeggio(at(15, 0), at(16, 8), chBell, bell, "0.1.2.3.2.1.2.3.", 0, 14);
    s.melody(at(15, 0), chLead, lead, 34, themeB1);
    s.melody(at(16, 0), chLead, lead, 38, themeB2);
    s.echo(at(15, 0), at(17, 0), chLead, chEcho, 3, 0.45, 0xD0);
    s.drums(at(16, 0), at(16, 8), chSnare, snare, "9", 30);
    s.ramp(at(16, 0), at(16, 7), chSnare, 6, 34);

    const int beat = at(16, 8);
    s.note(beat, chCrash, 60, crash, 44);
    s.drums(beat, at(17, 0), chKick, kick, "9.......9.......", 60);
    s.drums(beat, at(17, 0), chSnare, snare, "....9.......9...", 50);
    s.drums(beat, at(17, 0), chHats, closedHat, "7394", 42);
    s.bassLine(beat, at(16, 16), "R.......", 40, bass);
    s.bassLine(at(16, 16), at(17, 0), "R..R..O...R.5.O.", 42, bassOpen);
    s.arpeggio(beat, at(17, 0), chArp, pluck, "0.2.1.3.2.4.3.2.", 0, 16);
}

void writeBridge(Score& s) {
    // Order 17: theme C over Dm7 G Cmaj7 E in the first groove's pattern.
    // Order 18: F G Esus4 E; the drums drop out from row 16 while the
    // tunnel fades, then kick, snare roll and riser build into the finale.
    s.harmony(at(17, 0), 16, {"Dm7", "G", "Cmaj7", "E", "F", "G", "Esus4", "E"});
    s.note(at(17, 0), chCrash, 60, crash, 40);
    s.pads(at(17, 0), at(19, 0), 15);
    s.drums(at(17, 0), at(18, 16), chKick, kick, "9.......9.6.....", 60);
    s.drums(at(17, 0), at(18, 16), chSnare, snare, "....9.......9..2", 52);
    s.drums(at(17, 56), at(18, 0), chSnare, snare, "....9.57", 52);
    s.drums(at(17, 0), at(18, 48), chHats, closedHat, "7394739473947396", 42);
    s.drums(at(17, 0), at(18, 16), chHats, openHat, "..............8.", 24);
    s.ramp(at(18, 16), at(18, 47), chHats, 32, 14, 2);
    s.bassLine(at(17, 0), at(18, 16), "R..R..O...R.5.O.", 44, bassOpen);
    s.bassLine(at(18, 16), at(18, 48), "R...............", 34, bass);
    s.bassLine(at(18, 48), at(19, 0), "R.R.R.R.R.R.R.O.", 40, bassOpen);
    s.ramp(at(18, 48), at(18, 63), chBass, 26, 44, 2);
    s.stabs(at(17, 0), at(18, 16), "9...............", 24);
    s.arpeggio(at(17, 0), at(18, 16), chArp, pluck, "0.2.1.3.2.4.3.2.", 0, 16);
    s.keyOff(at(18, 16), chArp);
    s.melody(at(17, 0), chLead, lead, 40, themeC);
    s.melody(at(18, 0), chLead, lead, 38, "A5:6 G5:2 F5:4 C5:4 B5:6 A5:2 G5:4 D5:4 E5v:16 -:1");
    for (int r = 36; r < 48; ++r) s.volumeCommand(at(18, r), chLead, 0x82);  // fine slide down
    s.echo(at(17, 0), at(18, 52), chLead, chEcho, 3, 0.45, 0xD0);
    s.drums(at(18, 48), at(19, 0), chKick, kick, "9...", 58);
    s.drums(at(18, 48), at(19, 0), chSnare, snare, "9", 50);
    s.ramp(at(18, 48), at(18, 63), chSnare, 10, 56);
    for (int r = 60; r < 64; ++r) s.effect(at(18, r), chSnare, fxExtended, 0x93);
    riserInto(s, at(18, 32), at(19, 0), 44);
}

void writeFinale(Score& s) {
    // Orders 19-22: the most energetic part. Four-on-the-floor, snare and
    // clap on every flash row (4, 12, 20...), open hats on the off-beats,
    // stabs on the hook's rhythm; the finale's own hook over Am C G D
    // (19-20), the same a tone higher over Bm D A E from order 21, and the
    // last phrase climbing to the leading tone over F#sus4 F# (22); the lead
    // doubled an octave lower on the pulse and echoed.
    s.harmony(at(19, 0), 16, {"Am", "C", "G", "D", "Am", "C", "G", "D", "Bm", "D", "A", "E", "Bm", "D", "A"});
    s.harmony(at(22, 48), 8, {"F#sus4", "F#"});
    const int from = at(19, 0);
    const int to = at(23, 0);
    for (int o : {19, 20, 21, 22}) s.note(at(o, 0), chCrash, 60, crash, 44);
    s.note(at(20, 44), chCrash, 60, crash, 40);
    s.note(at(20, 52), chCrash, 60, crash, 40);
    s.pads(from, to, 14);
    s.drums(from, to, chKick, kick, "9...7...", 62);
    s.drums(from, at(22, 56), chSnare, snare, "....9.......9...", 34);
    s.drums(at(22, 56), to, chSnare, snare, "9.9.9999", 36);
    s.drums(at(19, 56), at(20, 0), chSnare, snare, "....9.56", 36);
    s.drums(at(20, 56), at(21, 0), chSnare, snare, "....9.6.", 36);
    s.note(at(21, 58), chPerc, 60, tom, 44);
    s.note(at(21, 62), chPerc, 55, tom, 46);
    s.drums(from, to, chPerc, clap, "....9.......9...", 36);
    // The clap lands a tick after the snare: a flam that fattens the
    // backbeat and keeps the two attacks from piling up.
    for (int t = from; t < to; ++t) {
        if (s.cell(t, chPerc).instrument == clap) s.effect(t, chPerc, fxExtended, 0xD1);
    }
    s.drums(from, to, chHats, closedHat, "8494549484945496", 44);
    s.drums(from, to, chHats, openHat, "..8...8...8...8.", 24);
    s.bassLine(from, to, "..R..R.R..R..RO.", 44, bassOpen);
    s.stabs(from, at(21, 0), "9..9..9...9.9...", 26);
    s.stabs(at(21, 0), to, "9.....9.....9...", 26);
    s.arpeggio(from, to, chArp, pluck, "0123", 12, 12);
    s.melody(at(19, 0), chLead, lead, 44, finaleHook1);
    s.melody(at(20, 0), chLead, lead, 44, finaleHook2);
    s.melody(at(21, 0), chLead, lead, 44, finaleHook1, 2);
    s.melody(at(22, 0), chLead, lead, 46, finaleLast);
    s.melody(at(19, 0), chPulse, pulse, 20, finaleHook1, -12);
    s.melody(at(20, 0), chPulse, pulse, 20, finaleHook2, -12);
    s.melody(at(21, 0), chPulse, pulse, 20, finaleHook1, -10);
    s.melody(at(22, 0), chPulse, pulse, 22, finaleLast, -12);
    s.echo(from, to, chLead, chEcho, 3, 0.32, 0xD0);
    riserInto(s, at(22, 32), at(23, 0), 36);
}

void writeEnding(Score& s) {
    // Order 23: the arrival, a B minor chord with the ninth on the bell, the
    // lead on B-5 and a falling bell line; everything fades out by volume
    // ramps and slides, and every channel is released by 24/40: silence well
    // before 24/62.
    s.harmony(at(23, 0), 64, {"Bm9", "Bm9"});
    const int end = at(23, 0);
    s.note(end, chCrash, 60, crash, 38);
    s.note(end, chKick, 60, kick, 48);
    s.note(end, chStab, 59, stabMinor, 36);
    s.note(end, chBass, 35, sound::bass, 40);
    s.ramp(end + 2, at(24, 16), chBass, 44, 0, 2);
    s.pads(end, at(24, 0), 20);
    for (int channel : padChannels) {
        s.setVolume(end, channel, 20);
        for (int r = at(23, 10); r < at(24, 24); r += 12) s.effect(r, channel, fxVolumeSlide, 0x01);
    }
    s.note(end, chPulse, 47, pulse, 14);
    s.ramp(end + 2, at(23, 40), chPulse, 18, 0, 2);
    s.melody(end, chLead, lead, 28, "B5v:64");
    for (int r = 8; r < 64; ++r) s.volumeCommand(at(23, r), chLead, 0x81);  // fine slide down
    s.note(end, chBell, 73, bell, 18);
    s.melody(at(23, 16), chBell, bell, 26, "F#5:8 E5:8 D5:8 C#5:8 B4:16");
    s.echo(end, at(24, 16), chBell, chEcho, 3, 0.5, 0x30);
    s.keyOff(at(23, 2), chFx);
    for (int channel = 0; channel < channelCount; ++channel) s.keyOff(at(24, 40), channel);
}

}  // namespace

void writeClosing(Score& score) {
    writeMelodic(score);
    writeBridge(score);
    writeFinale(score);
    writeEnding(score);
}

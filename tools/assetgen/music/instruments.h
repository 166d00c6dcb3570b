// The module's instrument set: numbers as the patterns use them and the
// synthesis of every instrument's sample, envelope, loop and panning.
#pragma once

#include <vector>

#include "music/xm_module.h"

// XM instrument numbers (1-based, in the order makeInstruments returns them).
namespace sound {
enum Instrument : int {
    kick = 1,
    snare,
    clap,
    closedHat,
    openHat,
    crash,
    rim,
    tom,
    bass,
    pad,
    pulse,
    pluck,
    lead,
    stabMinor,
    stabMajor,
    bell,
    riser,
    bassOpen,    // the bass with its low-pass wide open at the attack
    padPair,     // a second pad ensemble, tuned a few cents sharp
    pulseSweep,  // the pulse under a rising low-pass, entered by sample offset
    instrumentCount = pulseSweep
};
}  // namespace sound

std::vector<XmInstrument> makeInstruments();

// The drums and the pitched instruments, in the order of the enumeration.
std::vector<XmInstrument> makeDrums();    // kick .. tom
std::vector<XmInstrument> makeTonals();   // bass .. pulseSweep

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
    instrumentCount = riser
};
}  // namespace sound

std::vector<XmInstrument> makeInstruments();

// The drums and the pitched instruments, in the order of the enumeration.
std::vector<XmInstrument> makeDrums();    // kick .. tom
std::vector<XmInstrument> makeTonals();   // bass .. riser

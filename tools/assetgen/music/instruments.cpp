// Gathers the drum kit and the pitched instruments into one numbered set.
#include "music/instruments.h"

std::vector<XmInstrument> makeInstruments() {
    std::vector<XmInstrument> all = makeDrums();
    std::vector<XmInstrument> tonals = makeTonals();
    all.insert(all.end(), tonals.begin(), tonals.end());
    return all;
}

// Puts the song together: the sections in timeline order, one pattern per
// order, and the module's header settings.
#include "music/arrangement.h"

#include "music/instruments.h"

XmModule composeSong() {
    Score score;
    writeOpening(score);
    writeMiddle(score);
    writeClosing(score);
    mixDown(score);

    XmModule module;
    module.name = "zumtrack";
    module.trackerName = "qubox assetgen";
    module.channels = channelCount;
    module.speed = 6;
    module.bpm = 125;
    module.restartPosition = 0;
    module.linearFrequencies = true;
    for (int order = 0; order < songOrders; ++order) module.orders.push_back(static_cast<uint8_t>(order));
    module.patterns = score.takePatterns();
    module.instruments = makeInstruments();
    return module;
}

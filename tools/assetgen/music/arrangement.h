// The composition: the song's sections written into a Score in timeline
// order, and the assembly of the finished module.
#pragma once

#include "music/score.h"
#include "music/xm_module.h"

// Orders 0-5: intro, build-up, first groove, breakdown.
void writeOpening(Score& score);
// Orders 6-14: second groove, dreamy arpeggios, driving section.
void writeMiddle(Score& score);
// Orders 15-24: melodic mid-section, finale, final chord and silence.
void writeClosing(Score& score);

// Pans hats and plucks and sets the level of every channel and section.
void mixDown(Score& score);

// The whole module: 25 orders, speed 6, 125 BPM, every instrument.
XmModule composeSong();

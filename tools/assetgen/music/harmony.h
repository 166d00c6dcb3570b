// The chords the song is built on, voiced for the pad voices, the bass, the
// chord stabs and the arpeggios.
#pragma once

#include <string_view>

struct Chord {
    std::string_view name;
    int pad[3];     // MIDI notes of the three pad voices, low to high
    int root;       // bass root, A-1 .. G-2
    int tones[4];   // chord tones from about A-3 upwards, for arpeggios
    int stabRoot;   // root of the stab chord
    int third;      // semitones from root to third: 3 minor, 4 major, 5 suspended

    bool minor() const { return third == 3; }
};

// The chord of that name ("Am", "F", "Cmaj7", ...); throws on an unknown name.
const Chord& chordNamed(std::string_view name);

// Voicings in A minor (and B minor for the finale's lift): the pad voices move by step or hold common tones
// from chord to chord; with the bass on the root, three-note pads make the
// sevenths (A-C-E over F is Fmaj7).
#include "music/harmony.h"

#include <stdexcept>
#include <string>

namespace {

constexpr Chord chords[] = {
    {"Am", {57, 60, 64}, 33, {57, 60, 64, 69}, 57, 3},
    {"F", {57, 60, 65}, 41, {53, 57, 60, 65}, 53, 4},
    {"C", {55, 60, 64}, 36, {55, 60, 64, 67}, 60, 4},
    {"G", {55, 59, 62}, 43, {55, 59, 62, 67}, 55, 4},
    {"Em", {55, 59, 64}, 40, {52, 55, 59, 64}, 52, 3},
    {"Dm", {57, 62, 65}, 38, {50, 53, 57, 62}, 62, 3},
    {"E", {56, 59, 64}, 40, {52, 56, 59, 64}, 52, 4},
    {"Fmaj7", {57, 60, 64}, 41, {53, 57, 60, 64}, 53, 4},
    {"Em7", {55, 59, 62}, 40, {52, 55, 59, 62}, 52, 3},
    {"Dm7", {57, 60, 65}, 38, {50, 53, 57, 60}, 62, 3},
    {"Cmaj7", {55, 59, 64}, 36, {55, 59, 60, 64}, 60, 4},
    {"Esus4", {57, 59, 64}, 40, {52, 57, 59, 64}, 52, 5},
    {"Am9", {57, 59, 64}, 33, {57, 59, 60, 64}, 57, 3},
    {"D", {57, 62, 66}, 38, {50, 54, 57, 62}, 62, 4},
    // B minor, for the finale's lift a tone up.
    {"Bm", {59, 62, 66}, 35, {59, 62, 66, 71}, 59, 3},
    {"A", {57, 61, 64}, 33, {57, 61, 64, 69}, 57, 4},
    {"F#sus4", {59, 61, 66}, 42, {54, 59, 61, 66}, 54, 5},
    {"F#", {58, 61, 66}, 42, {54, 58, 61, 66}, 54, 4},
    {"Bm9", {59, 61, 66}, 35, {59, 61, 62, 66}, 59, 3},
};

}  // namespace

const Chord& chordNamed(std::string_view name) {
    for (const Chord& chord : chords) {
        if (chord.name == name) return chord;
    }
    throw std::invalid_argument("unknown chord " + std::string(name));
}

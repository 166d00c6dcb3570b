// The song's melodies in the notation of Score::melody, one bar (16 rows)
// per line. 'v' marks held lead notes that take a delayed vibrato.
//   groove theme (orders 3-4) over Am G F E,
//   theme B, the lyrical second theme (orders 6-7 over F G Em Am, and
//     again on the lead in orders 15-16 over Dm7 G Cmaj7 Am),
//   theme C, the bridge (order 17 over Dm7 G Cmaj7 E),
//   the drop riff (orders 12-13 over Am, F Dm E Am),
//   the finale hook (orders 19-20 over Am C G D, and a tone higher in
//     orders 21-22 over Bm D A E, closing on F#sus4 F#).
#pragma once

#include <string_view>

inline constexpr std::string_view grooveTheme1 =
    "E5:3 D5:3 C5:4 D5:2 E5:4 "
    "D5:3 C5:3 B4:4 G4:2 B4:4 "
    "A4:3 C5:3 F5:4 E5:2 C5:4 "
    "B4v:6 G#4:2 B4:4 E5:4";

inline constexpr std::string_view grooveTheme2 =
    "E5:3 D5:3 C5:4 D5:2 E5:4 "
    "G5:3 F5:3 D5:4 B4:2 D5:4 "
    "F5:3 E5:3 C5:4 A4:2 C5:4 "
    "B4:3 D5:3 G#5v:10";

inline constexpr std::string_view themeB1 =
    "C5:6 A4:2 C5:4 F5:4 "
    "D5:6 B4:2 D5:4 G5:4 "
    "E5v:8 D5:4 B4:4 "
    "C5:6 B4:2 A4v:8";

inline constexpr std::string_view themeB2 =
    "A5:6 G5:2 F5:4 C5:4 "
    "B5:6 A5:2 G5:4 D5:4 "
    "G5:6 E5:2 B4:4 E5:4 "
    "A5v:10 G5:2 E5:4";

inline constexpr std::string_view themeC =
    "F5:3 E5:3 D5:4 C5:2 D5:4 "
    "B4:3 C5:3 D5:4 G5v:6 "
    "E5:3 D5:3 C5:4 B4:2 C5:4 "
    "B4v:8 G#4:4 B4:4";

// The drop: eight rows of pickup over Am, then a bar each over F, Dm, E and
// the landing on Am.
inline constexpr std::string_view dropRiff =
    "E5:3 A5:3 B5:2 "
    "C6:3 A5:3 F5:2 A5:2 C6:2 D6:2 C6:2 "
    "D6:3 A5:3 F5:2 A5:2 D6:2 E6:2 F6:2 "
    "E6:3 B5:3 G#5:2 B5:2 E6:2 D6:2 B5:2 "
    "C6:2 E6v:6 -:1";

// The finale's hook: a leap up the minor triad and a step down, the same
// figure over the relative major, a turn down over the seventh degree and a
// held major third over the subdominant's brighter cousin.
inline constexpr std::string_view finaleHook1 =
    "A4:2 C5:2 E5:4 D5:2 C5:2 E5:4 "
    "G5:2 E5:2 C5:4 E5:2 G5:2 C6:4 "
    "B5:2 G5:2 D5:4 B4:2 D5:2 G5:4 "
    "F#5v:10 E5:2 D5:4";

inline constexpr std::string_view finaleHook2 =
    "A4:2 C5:2 E5:4 D5:2 C5:2 E5:4 "
    "G5:2 E5:2 C6:4 B5:2 C6:2 E6:4 "
    "D6:2 B5:2 G5:4 A5:2 B5:2 D6:4 "
    "A5v:12 F#5:4";

// The last phrase in B minor: the hook's answer climbing to the leading
// tone over F#sus4 and F#.
inline constexpr std::string_view finaleLast =
    "B4:2 D5:2 F#5:4 E5:2 D5:2 F#5:4 "
    "A5:2 F#5:2 D6:4 C#6:2 D6:2 F#6:4 "
    "E6:2 C#6:2 A5:4 B5:2 C#6:2 E6:4 "
    "F#6v:8 A#5:4 C#6:4";

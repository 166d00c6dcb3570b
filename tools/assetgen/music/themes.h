// The song's melodies in the notation of Score::melody, one bar (16 rows)
// per line. Theme A is the main hook (over Am F C G), theme B the lyrical
// second theme (over F G Em Am), theme C the bridge (over Dm7 G Cmaj7 E).
#pragma once

#include <string_view>

inline constexpr std::string_view themeA1 =
    "E5:3 D5:3 C5:4 D5:2 E5:4 "
    "F5:3 E5:3 C5:4 A4:2 C5:4 "
    "G5:3 A5:3 G5:4 E5:2 C5:4 "
    "D5v:6 B4:2 D5:4 G5:4";

inline constexpr std::string_view themeA2 =
    "E5:3 D5:3 C5:4 D5:2 E5:4 "
    "A5:3 G5:3 F5:4 E5:2 F5:4 "
    "G5:3 E5:3 C6:4 B5:2 G5:4 "
    "B5v:8 A5~:4 G5~:4";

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

// The finale's last phrase, climbing to the leading tone over F G Esus4 E.
inline constexpr std::string_view themeFinale =
    "A5:3 G5:3 F5:4 E5:2 F5:4 "
    "G5:3 A5:3 B5:4 C6:2 D6:4 "
    "E6v:8 D6:4 B5:4 "
    "B5v:12 G#5:4";

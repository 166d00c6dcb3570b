// The sound kit's setup dialog: a text page on the machine's console where
// the user picks the output device, mixing rate, output mode and
// interpolation with the cursor keys, then confirms with Enter or leaves with
// Escape. Shared by every machine; it only writes text and reads DOS key codes.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"

// The mixing rates offered, in Hz.
inline constexpr int soundSetupRates[] = {22050, 32000, 44100, 48000};

// Runs the dialog on the machine. Starts from the given settings (a device
// outside the list means "No sound") and answers true with the chosen ones
// on Enter; false, settings untouched, on Escape or at end of input.
bool runSoundSetupDialog(Machine& machine, SoundSettings& settings);

// The page as drawn for the given choices: the heading, one line per setting
// with the selected line marked, and the keys. Without terminal control codes.
std::vector<std::string> soundSetupPage(const std::vector<std::string>& outputs, const SoundSettings& settings,
                                        int selectedLine);

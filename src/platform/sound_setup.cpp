// The sound setup dialog: four settings on one text page, chosen with the
// arrow keys, confirmed with Enter, left with Escape.
#include "platform/sound_setup.h"

#include <iterator>

namespace {

constexpr int keyEnter = 13;
constexpr int keyLineFeed = 10;  // Enter from a pipe rather than a terminal
constexpr int keyEscape = 27;
constexpr int keyTab = 9;
// Scan codes arrive as the second code after a 0, in the form dosCodesOfKeyDown sends them.
constexpr int scanUp = 72;
constexpr int scanDown = 80;
constexpr int scanLeft = 75;
constexpr int scanRight = 77;

constexpr int lineCount = 4;
// Counted from the shared rates table, so adding a rate needs no change here.
constexpr int rateCount = static_cast<int>(std::size(soundSetupRates));

// Clears the terminal and puts the cursor home.
constexpr const char* clearPage = "\x1b[H\x1b[2J";

// Finds the position of a rate in soundSetupRates. A rate not in the table maps to index 2, so a
// value such as 40000 is shown as 44100 and stepped from there.
int rateIndex(int rate) {
    for (int i = 0; i < rateCount; ++i) {
        if (soundSetupRates[i] == rate) return i;
    }
    return 2;  // 44100 Hz
}

std::string deviceName(const std::vector<std::string>& outputs, int device) {
    // Any device outside the list, -1 included, is shown as No sound.
    if (device < 0 || device >= static_cast<int>(outputs.size())) return "No sound";
    return outputs[device];
}

// Pads to the width but never shortens, so a longer label pushes its value to the right.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// Steps a setting on the selected line one value forward or back, wrapping.
void changeSetting(SoundSettings& settings, int line, int step, int outputCount) {
    switch (line) {
        case 0: {
            // Devices 0..n-1, then "No sound" as n.
            int choices = outputCount + 1;
            // A device outside the list counts as the extra choice n. With two outputs there are
            // three choices: from -1 (n = 2), a step of +1 gives (3 % 3 + 3) % 3 = 0, which is
            // device 0; from 0, a step of -1 gives (-1 % 3 + 3) % 3 = 2, which is -1 again.
            int current = settings.device < 0 || settings.device >= outputCount ? outputCount : settings.device;
            // Adding choices before the second modulo keeps the result non-negative, because % of
            // a negative number is negative in C++.
            int next = ((current + step) % choices + choices) % choices;
            settings.device = next == outputCount ? -1 : next;
            break;
        }
        case 1: {
            // The same wrap over the rates: from 48000 a step right gives index 0, which is 22050.
            int next = ((rateIndex(settings.mixingRate) + step) % rateCount + rateCount) % rateCount;
            settings.mixingRate = soundSetupRates[next];
            break;
        }
        // Stereo and interpolation have two values each, so either direction flips them.
        case 2:
            settings.stereo = !settings.stereo;
            break;
        // Any line other than 0 to 2 changes interpolation.
        default:
            settings.interpolation = !settings.interpolation;
            break;
    }
}

void drawPage(Machine& machine, const std::vector<std::string>& outputs, const SoundSettings& settings,
              int selectedLine) {
    std::vector<std::string> lines = soundSetupPage(outputs, settings, selectedLine);
    std::string text = clearPage;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The selected setting in reverse video, as the old kit highlighted it.
        bool highlighted = static_cast<int>(i) == 3 + selectedLine;
        if (highlighted) text += "\x1b[7m";
        text += lines[i];
        if (highlighted) text += "\x1b[0m";
        text += "\n";
    }
    machine.writeText(1, text);
}

}  // namespace

std::vector<std::string> soundSetupPage(const std::vector<std::string>& outputs, const SoundSettings& settings,
                                        int selectedLine) {
    // One value per setting, in the same order as the labels and as the lines in changeSetting.
    const std::string values[lineCount] = {
        deviceName(outputs, settings.device),
        std::to_string(settings.mixingRate) + " Hz",
        settings.stereo ? "Stereo" : "Mono",
        settings.interpolation ? "On" : "Off",
    };
    const char* const labels[lineCount] = {"Output device", "Mixing rate", "Output mode", "Interpolation"};
    std::vector<std::string> lines = {
        "MIDAS Sound System v0.7.b1 configuration",
        "========================================",
        "",
    };
    for (int i = 0; i < lineCount; ++i) {
        std::string marker = i == selectedLine ? "> " : "  ";
        // Labels are padded to 16 columns so the values line up, as in "> Mixing rate     < 44100
        // Hz >".
        lines.push_back(marker + padded(labels[i], 16) + "< " + values[i] + " >");
    }
    lines.push_back("");
    lines.push_back("Up/Down: choose a setting   Left/Right: change it");
    lines.push_back("Enter: confirm              Esc: leave");
    return lines;
}

bool runSoundSetupDialog(Machine& machine, SoundSettings& settings) {
    const std::vector<std::string> outputs = machine.audioOutputs();
    const int outputCount = static_cast<int>(outputs.size());
    SoundSettings chosen = settings;
    // Before the first draw, a device past the end of the list becomes -1 and the rate snaps to a
    // listed one, so Enter never stores a value the page could not show.
    if (chosen.device >= outputCount) chosen.device = -1;
    chosen.mixingRate = soundSetupRates[rateIndex(chosen.mixingRate)];
    int line = 0;
    // The whole page is redrawn after every key, including keys that are ignored.
    for (;;) {
        drawPage(machine, outputs, chosen, line);
        machine.soundSetupShows(chosen);
        int key = machine.readKey();
        // Enter and Escape both clear the page before returning, so the console is left blank
        // either way.
        if (key == keyEnter || key == keyLineFeed) {
            machine.writeText(1, clearPage);
            settings = chosen;
            return true;
        }
        if (key == keyEscape) {
            machine.writeText(1, clearPage);
            return false;
        }
        // Tab moves down, like the Down key.
        if (key == keyTab) {
            line = (line + 1) % lineCount;
        } else if (key == 0) {
            int scan = machine.readKey();
            if (scan == 0) {  // end of input: nobody is there to choose
                machine.writeText(1, clearPage);
                return false;
            }
            if (scan == scanUp) line = (line + lineCount - 1) % lineCount;
            if (scan == scanDown) line = (line + 1) % lineCount;
            if (scan == scanLeft) changeSetting(chosen, line, -1, outputCount);
            if (scan == scanRight) changeSetting(chosen, line, +1, outputCount);
        }
    }
}

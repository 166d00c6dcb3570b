// A small XM module written by the tests themselves: one channel with a note
// on every row (so every row is heard), a given number of orders of one
// pattern at speed 6 and 125 BPM (0.12 s a row).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The module's bytes: every order plays the one pattern of rowsPerPattern rows.
std::vector<uint8_t> buildTestModule(int orders, int rowsPerPattern);
// Writes it to path; false when the file cannot be written.
bool writeTestModule(const std::string& path, int orders, int rowsPerPattern);

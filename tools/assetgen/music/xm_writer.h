// Serialises an XmModule into the bytes of an XM file as FastTracker 2 lays
// them out: header, packed patterns, instruments with delta-coded samples.
#pragma once

#include <cstdint>
#include <vector>

#include "music/xm_module.h"

std::vector<uint8_t> encodeXm(const XmModule& module);

// The packed form of one pattern's cells (used by encodeXm, exposed for tests).
std::vector<uint8_t> packPattern(const XmPattern& pattern);

// 16-bit sample data as XM stores it: each value minus the one before, little-endian.
std::vector<uint8_t> deltaEncode(const std::vector<int16_t>& samples);

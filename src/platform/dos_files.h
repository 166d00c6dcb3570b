// Opening files by their DOS paths ("gfx\digi.tga"): "\" separates folders,
// and when the exact name is missing the same name in any letter case is
// taken, as files from DOS often come in capitals (GFX\DIGI.TGA).
#pragma once

#include <cstdio>
#include <string>

// The path on this machine for a DOS path, or "" when no file matches (a
// folder is not a file).
std::string findDosFile(const std::string& dosPath);
// Opens the file for reading as raw bytes; nullptr when there is none.
std::FILE* openDosFile(const std::string& dosPath);

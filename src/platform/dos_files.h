// Opening files by their DOS paths ("gfx\digi.tga"): "\" separates folders,
// and when the exact name is missing the same name in any letter case is
// taken, as files from DOS often come in capitals (GFX\DIGI.TGA). Only
// regular files count: a folder, a FIFO, a device or a socket in a file's
// place is not found, so nothing can block the open or never end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The path on this machine for a DOS path, or "" when no regular file
// matches.
std::string findDosFile(const std::string& dosPath);
// Opens the file for reading as raw bytes; nullptr when there is none. The
// open itself never blocks, and what it opened is checked to be a regular
// file.
std::FILE* openDosFile(const std::string& dosPath);

enum class DosRead {
    ok,
    notFound,  // no regular file by that name
    tooLarge,  // more than the bound: nothing is kept
    failed,    // a read error part way
};
// Reads the whole file at a DOS path into bytes, refusing one of more than
// maxBytes without reading further.
DosRead readDosFile(const std::string& dosPath, std::size_t maxBytes, std::vector<uint8_t>& bytes);

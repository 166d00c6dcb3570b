// The show's music, composed by the generator: zumtrack.xm.
#pragma once

#include <string>

// Writes the module to path; false (with a message on stderr) on failure.
bool writeMusic(const std::string& path);

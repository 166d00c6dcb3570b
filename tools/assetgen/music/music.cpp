// Placeholder until the composer lands: writes nothing.
#include "music/music.h"

bool writeMusic(const std::string&) { return true; }

// Placeholder until the painter lands: writes nothing.
#include "pictures/pictures.h"

bool writePictures(const std::string&) { return true; }

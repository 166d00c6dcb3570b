// The show's pictures, drawn by the generator: every gfx/*.tga file.
#pragma once

#include <string>

// Writes all pictures into the folder; false (with a message) on failure.
bool writePictures(const std::string& folder);

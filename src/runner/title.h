// The title picture rising from black and sinking back before the music.
#pragma once

void titleFade();

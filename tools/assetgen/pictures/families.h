// The families of pictures the generator paints; each appends its finished
// files (name without extension, lower case) to the list.
#pragma once

#include <string>
#include <vector>

#include "pictures/tga_writer.h"

struct NamedPicture {
    std::string name;
    TgaPicture picture;
};
using PictureList = std::vector<NamedPicture>;

void paintTitle(PictureList& out);       // digi
void paintFont(PictureList& out);        // font1
void paintBobs(PictureList& out);        // p1..p5, o1..o5
void paintOverlay(PictureList& out);     // bobfinal
void paintCharacters(PictureList& out);  // bue, boe, bb1_32(f), bb2_32(f), bb1, bb2
void paintLetters(PictureList& out);     // z1..z7
void paintCredits(PictureList& out);     // teksto
void paintDeck(PictureList& out);        // krp
void paintTextures(PictureList& out);    // fett, g2, pal32b
void paintParticles(PictureList& out);   // aa1..aa4, ab1..ab4, ac1..ac4
void paintRareFiles(PictureList& out);   // dopette, pipette, kattotex, palmap, jeksi

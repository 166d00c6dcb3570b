// The show's pictures, painted by the generator family by family and written
// as gfx/*.tga.
#include "pictures/pictures.h"

#include <cstdio>

#include "pictures/families.h"

// Gathers every family's pictures into one list, then writes each as folder/name.tga in list
// order. The first failed write prints its path and stops the loop, so files written before it
// remain and later ones are skipped.
bool writePictures(const std::string& folder) {
    PictureList pictures;
    paintTitle(pictures);
    paintFont(pictures);
    paintBobs(pictures);
    paintOverlay(pictures);
    paintCharacters(pictures);
    paintLetters(pictures);
    paintCredits(pictures);
    paintDeck(pictures);
    paintTextures(pictures);
    paintParticles(pictures);
    paintRareFiles(pictures);
    for (const NamedPicture& p : pictures) {
        const std::string path = folder + "/" + p.name + ".tga";
        if (!writeTga(path, p.picture)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// A temporary show folder for tests: the generated pictures of the build
// (linked, not copied) and a short music module of 64-row patterns written by
// the test, made the working directory while the folder lives.
#pragma once

#include <string>

class TemporaryShowFolder {
public:
    // orders: length of the short module; 0 writes no module at all.
    explicit TemporaryShowFolder(int orders = 3, bool withPictures = true);
    ~TemporaryShowFolder();
    TemporaryShowFolder(const TemporaryShowFolder&) = delete;
    TemporaryShowFolder& operator=(const TemporaryShowFolder&) = delete;

    const std::string& path() const { return folder; }
    // Removes one generated picture ("bue.tga") from the folder's gfx.
    void removePicture(const std::string& name);

private:
    std::string folder;
    std::string previous;
};

// True when the build has generated the show's pictures.
bool generatedPicturesExist();

// Temporary show folders for tests.
#include "support/show_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_module.h"

namespace fs = std::filesystem;

// Checks for one known picture only, taken as the sign that the build has generated the whole gfx
// folder.
bool generatedPicturesExist() {
    return fs::exists(fs::path(SHOW_DIR) / "gfx" / "digi.tga");
}

TemporaryShowFolder::TemporaryShowFolder(int orders, bool withPictures) {
    char pattern[] = "/tmp/show-test-XXXXXX";
    // mkdtemp fills in the six X characters in place, so pattern names the created folder
    // afterwards.
    if (::mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    if (withPictures) {
        fs::create_directories(fs::path(folder) / "gfx");
        for (const auto& entry : fs::directory_iterator(fs::path(SHOW_DIR) / "gfx")) {
            // Each file is linked, not copied, so removePicture deletes only the link in this
            // folder.
            fs::create_symlink(entry.path(), fs::path(folder) / "gfx" / entry.path().filename());
        }
    }
    if (orders > 0 && !writeTestModule(folder + "/zumtrack.xm", orders, 64)) std::abort();
    // Saved before the change so that the destructor can return to it.
    previous = fs::current_path().string();
    fs::current_path(folder);
}

TemporaryShowFolder::~TemporaryShowFolder() {
    fs::current_path(previous);
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(folder, ignored);
}

void TemporaryShowFolder::removePicture(const std::string& name) {
    fs::remove(fs::path(folder) / "gfx" / name);
}

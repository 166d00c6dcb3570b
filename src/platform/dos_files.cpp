// DOS path lookup: separator translation and a case-insensitive fallback.
#include "platform/dos_files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace {

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

bool isFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// DOS opens files, not folders: anything but a folder counts as a file.
bool isFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder == "/") return folder + name;
    return folder + "/" + name;
}

// The entries of folder whose names equal name ignoring case, the exact
// spelling first.
std::vector<std::string> spellingsIn(const std::string& folder, const std::string& name) {
    std::vector<std::string> found{name};
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) return found;
    while (dirent* entry = ::readdir(listing)) {
        if (name != entry->d_name && ::strcasecmp(entry->d_name, name.c_str()) == 0) found.push_back(entry->d_name);
    }
    ::closedir(listing);
    return found;
}

// The path of parts[index..] under folder, trying every spelling of each
// part (so "gfx" and "GFX" side by side are both searched), or "".
std::string resolve(const std::string& folder, const std::vector<std::string>& parts, std::size_t index) {
    bool last = index + 1 == parts.size();
    for (const std::string& spelling : spellingsIn(folder, parts[index])) {
        std::string path = join(folder, spelling);
        if (last) {
            if (isFile(path)) return path;
        } else if (isFolder(path)) {
            std::string found = resolve(path, parts, index + 1);
            if (!found.empty()) return found;
        }
    }
    return "";
}

}  // namespace

std::string findDosFile(const std::string& dosPath) {
    std::vector<std::string> parts = splitPath(dosPath);
    if (parts.empty()) return "";
    bool absolute = dosPath[0] == '\\' || dosPath[0] == '/';
    return resolve(absolute ? "/" : "", parts, 0);
}

std::FILE* openDosFile(const std::string& dosPath) {
    std::string path = findDosFile(dosPath);
    if (path.empty()) return nullptr;
    return std::fopen(path.c_str(), "rb");
}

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

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The entry of dir whose name equals name ignoring case, or "".
std::string matchInFolder(const std::string& dir, const std::string& name) {
    DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
    if (folder == nullptr) return "";
    std::string found;
    while (dirent* entry = ::readdir(folder)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(folder);
    return found;
}

}  // namespace

std::string findDosFile(const std::string& dosPath) {
    bool absolute = !dosPath.empty() && (dosPath[0] == '\\' || dosPath[0] == '/');
    std::vector<std::string> parts = splitPath(dosPath);
    if (parts.empty()) return "";
    std::string exact = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) exact += (i ? "/" : "") + parts[i];
    if (exists(exact)) return exact;

    std::string path = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string candidate = path + (i && !path.empty() && path != "/" ? "/" : "") + parts[i];
        if (!exists(candidate)) {
            std::string match = matchInFolder(path, parts[i]);
            if (match.empty()) return "";
            candidate = path + (i && !path.empty() && path != "/" ? "/" : "") + match;
        }
        path = candidate;
    }
    return path;
}

std::FILE* openDosFile(const std::string& dosPath) {
    std::string path = findDosFile(dosPath);
    if (path.empty()) return nullptr;
    return std::fopen(path.c_str(), "rb");
}

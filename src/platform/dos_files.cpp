// DOS path lookup: separator translation and a case-insensitive fallback.
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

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

// Only a regular file (or a link to one) is a file here.
bool isFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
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
    // Something else may take the file's place after the look-up: open
    // without waiting (a FIFO would wait for a writer), then check what was
    // opened before reading from it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat info;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(descriptor, "rb");
    if (file == nullptr) ::close(descriptor);
    return file;
}

DosRead readDosFile(const std::string& dosPath, std::size_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::FILE* file = openDosFile(dosPath);
    if (file == nullptr) return DosRead::notFound;
    // Read in chunks up to one byte past the bound, so a file that grows
    // while it is read is refused all the same.
    constexpr std::size_t chunk = std::size_t{1} << 20;
    DosRead result = DosRead::ok;
    for (;;) {
        const std::size_t start = bytes.size();
        const std::size_t wanted = std::min(chunk, maxBytes + 1 - start);
        bytes.resize(start + wanted);
        const std::size_t got = std::fread(bytes.data() + start, 1, wanted, file);
        bytes.resize(start + got);
        if (bytes.size() > maxBytes) {
            result = DosRead::tooLarge;
            break;
        }
        if (got < wanted) {
            if (std::ferror(file)) result = DosRead::failed;
            break;
        }
    }
    std::fclose(file);
    if (result != DosRead::ok) bytes.clear();
    return result;
}

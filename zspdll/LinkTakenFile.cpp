#include "zspdll/LinkTakenFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace zsp {

namespace {

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() > ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Makes the folder and the folders above it that are missing, private to the user.
bool makeFolders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool writeWhole(int handle, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t now = ::write(handle, text.data() + written, text.size() - written);
        if (now < 0 && errno == EINTR) continue;
        if (now <= 0) return false;
        written += static_cast<std::size_t>(now);
    }
    return true;
}

}  // namespace

LinkTakenFile::~LinkTakenFile() {
    if (folderHandle >= 0) ::close(folderHandle);
}

// The folder is made only when the first datagram is kept: a run that never hears the link
// leaves the user's data folder as it found it, and other defaults that look for that folder
// (where an untitled project records) see what they saw before.
bool LinkTakenFile::open(const std::string& newFolder, std::uint32_t cable) {
    if (folderHandle >= 0) ::close(folderHandle);
    folderHandle = -1;
    folder = newFolder;
    char word[16];
    std::snprintf(word, sizeof word, "%08" PRIx32, cable);
    name = word;
    if (folder.empty()) return false;
    struct stat status { };
    if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) openFolder();
    return true;
}

bool LinkTakenFile::openFolder() {
    if (folderHandle < 0) folderHandle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folderHandle >= 0;
}

std::vector<std::string> LinkTakenFile::readAll(double keepSeconds) const {
    std::vector<std::string> texts;
    if (folderHandle < 0) return texts;
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) return texts;
    const auto now = std::chrono::system_clock::now();
    while (const dirent* entry = ::readdir(entries)) {
        const std::string file = entry->d_name;
        const bool whole = endsWith(file, ending);
        if (!whole && !endsWith(file, partEnding)) continue;
        const std::string path = folder + "/" + file;
        struct stat status { };
        if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        const auto changed = std::chrono::system_clock::from_time_t(status.st_mtime);
        if (std::chrono::duration<double>(now - changed).count() > keepSeconds) {
            if (file.rfind(name, 0) != 0) ::unlink(path.c_str());
            continue;
        }
        // A part is being written, or a run ended while writing it: the file beside it holds
        // everything that run acted on.
        if (!whole) continue;
        std::ifstream in(path);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ::closedir(entries);
    return texts;
}

bool LinkTakenFile::keep(const std::string& text) {
    if (folder.empty()) return false;
    if (folderHandle < 0 && !(makeFolders(folder) && openFolder())) return false;
    const std::string path = folder + "/" + name + ending;
    const std::string part = folder + "/" + name + partEnding;
    const int handle = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (handle < 0) return false;
    const bool written = writeWhole(handle, text) && ::fdatasync(handle) == 0;
    const bool closed = ::close(handle) == 0;
    if (!written || !closed || ::rename(part.c_str(), path.c_str()) != 0) {
        ::unlink(part.c_str());
        return false;
    }
    // The rename is on the disk only once the folder is.
    return ::fsync(folderHandle) == 0;
}

}  // namespace zsp

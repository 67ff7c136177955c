#include "storage/FTrashCan.h"

#include "collect/CmText.h"
#include "storage/FNFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* homeTrashFallback = "/.local/share";
constexpr const char* filesFolder = "/files";
constexpr const char* infoFolder = "/info";
constexpr const char* sharedTrash = "/.Trash";
constexpr mode_t privateFolderMode = 0700;
constexpr mode_t infoFileMode = 0600;
// Names tried for one entry before giving up: "Take.wav", "Take.2.wav", ...
constexpr int nameAttempts = 1000;

bool isFolder(const std::string& path) {
    struct stat status { };
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool makeFolder(const std::string& path) {
    return mkdir(path.c_str(), privateFolderMode) == 0 || (errno == EEXIST && isFolder(path));
}

// A trash folder of this user that may be written: both sub-folders exist or are made.
bool prepare(const std::string& trash) {
    return makeFolder(trash) && makeFolder(trash + filesFolder) && makeFolder(trash + infoFolder);
}

bool homeTrash(std::string& trash) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        trash = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') return false;
        trash = std::string(home) + homeTrashFallback;
    }
    while (trash.size() > 1 && trash.back() == '/') trash.pop_back();
    trash += "/Trash";
    return true;
}

// The folder of the mount the entry lies on: the highest folder above it on the same device.
std::string topFolderOf(const std::string& path, dev_t device) {
    std::string top = path;
    for (;;) {
        const std::size_t slash = top.find_last_of('/');
        if (slash == std::string::npos) return top;
        const std::string parent = slash == 0 ? "/" : top.substr(0, slash);
        struct stat status { };
        if (parent == top || stat(parent.c_str(), &status) != 0 || status.st_dev != device) return top;
        top = parent;
    }
}

// $topdir/.Trash/$uid when $topdir/.Trash is a real, sticky folder; else $topdir/.Trash-$uid.
bool diskTrash(const std::string& top, std::string& trash) {
    const std::string base = top == "/" ? "" : top;
    const std::string uid = std::to_string(getuid());
    struct stat status { };
    if (lstat((base + sharedTrash).c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
        (status.st_mode & S_ISVTX) != 0) {
        trash = base + sharedTrash + "/" + uid;
        if (prepare(trash)) return true;
    }
    trash = base + sharedTrash + "-" + uid;
    if (!prepare(trash)) return false;
    return lstat(trash.c_str(), &status) == 0 && status.st_uid == getuid();
}

// The name in the trash for the n-th attempt: n above 1 goes before the extension.
std::string trashName(const std::string& name, int attempt) {
    if (attempt <= 1) return name;
    const std::size_t dot = name.find_last_of('.');
    const std::string number = "." + std::to_string(attempt);
    if (dot == std::string::npos || dot == 0) return name + number;
    return name.substr(0, dot) + number + name.substr(dot);
}

bool writeAll(int file, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(file, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::string deletionDate() {
    const std::time_t now = std::time(nullptr);
    struct tm local { };
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

}  // namespace

bool FTrashCan::folderFor(const char* fullPath, CmText& trashFolder, CmText& topFolder) {
    struct stat entry { };
    if (fullPath == nullptr || fullPath[0] != '/' || lstat(fullPath, &entry) != 0) return false;
    std::string trash;
    struct stat home { };
    if (homeTrash(trash) && prepare(trash) && stat(trash.c_str(), &home) == 0 && home.st_dev == entry.st_dev) {
        trashFolder = trash.c_str();
        topFolder = "";
        return true;
    }
    const std::string top = topFolderOf(fullPath, entry.st_dev);
    if (!diskTrash(top, trash)) return false;
    trashFolder = trash.c_str();
    topFolder = top.c_str();
    return true;
}

void FTrashCan::escapePath(const char* path, CmText& escaped) {
    escaped = "";
    for (const char* c = path; *c != '\0'; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            std::strchr("/-_.~", byte) != nullptr) {
            escaped.append(c, 1);
        } else {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            escaped.append(code);
        }
    }
}

// The info file is made first and exclusively: it reserves the name, so two
// programs trashing entries of one name at once never overwrite each other.
bool FTrashCan::trash(const char* fullPath) {
    CmText trashFolder;
    CmText topFolder;
    if (!folderFor(fullPath, trashFolder, topFolder)) return false;
    std::string path(fullPath);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::string stored = path;
    if (!topFolder.isEmpty() && std::strcmp(topFolder.getChars(), "/") != 0)
        stored = path.substr(topFolder.getLength() + 1);
    else if (!topFolder.isEmpty())
        stored = path.substr(1);
    CmText escaped;
    escapePath(stored.c_str(), escaped);
    const std::string contents =
        std::string(infoHeader) + "\nPath=" + escaped.getChars() + "\nDeletionDate=" + deletionDate() + "\n";
    const std::string trash(trashFolder.getChars());
    for (int attempt = 1; attempt <= nameAttempts; ++attempt) {
        const std::string candidate = trashName(name, attempt);
        const std::string info = trash + infoFolder + "/" + candidate + infoExtension;
        const int file = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, infoFileMode);
        if (file < 0 && errno == EEXIST) continue;
        if (file < 0) return false;
        const bool written = writeAll(file, contents);
        const bool closed = close(file) == 0;
        const std::string target = trash + filesFolder + "/" + candidate;
        if (written && closed && FNFileSystem::renameWithoutReplacing(path.c_str(), target.c_str())) return true;
        const bool taken = errno == EEXIST;
        unlink(info.c_str());
        if (!written || !closed || !taken) return false;
    }
    return false;
}

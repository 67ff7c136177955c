#include "platform/registry/RegistryFileBackend.h"

#include "platform/registry/RegistryFileFormat.h"
#include "platform/registry/RegistryKey.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* rootFileNames[] = { "machine.reg", "user.reg", "classes.reg" };
constexpr mode_t fileMode = 0600;
constexpr mode_t folderMode = 0700;
// What mkstemp replaces in a temporary file's name.
constexpr std::string_view temporaryPattern = "XXXXXX";

bool sameFile(const struct stat& left, const struct stat& right) {
    return left.st_dev == right.st_dev && left.st_ino == right.st_ino;
}

bool readAll(int handle, std::string& text) {
    text.clear();
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(handle, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

bool writeAll(int handle, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(handle, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames without replacing an existing file; false with errno set.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: check first, as well as it can be done.
    if (access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

void syncFolder(const std::string& folder) {
    const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    fsync(handle);
    close(handle);
}

}  // namespace

RegistryFileBackend::RegistryFileBackend(std::string folder) : folder(std::move(folder)) {
    reporter = [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); };
}

RegistryFileBackend::~RegistryFileBackend() {
    for (RootFile& file : files) {
        forget(file);
        if (file.lockHandle >= 0) close(file.lockHandle);
    }
}

std::string RegistryFileBackend::defaultFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') return std::string(configHome) + "/" + vendorFolder;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/" + vendorFolder;
    return {};
}

const char* RegistryFileBackend::fileNameOf(int root) {
    assert(root >= 0 && root < rootCount);
    return rootFileNames[root];
}

std::string RegistryFileBackend::pathOf(int root) const {
    return folder + "/" + fileNameOf(root);
}

bool RegistryFileBackend::isCurrent(const RootFile& file, const struct stat& status) const {
    const struct stat& loaded = file.loadedStatus;
    return sameFile(loaded, status) && loaded.st_size == status.st_size &&
           loaded.st_mtim.tv_sec == status.st_mtim.tv_sec && loaded.st_mtim.tv_nsec == status.st_mtim.tv_nsec;
}

void RegistryFileBackend::forget(RootFile& file) {
    if (file.loadedHandle >= 0) close(file.loadedHandle);
    file.loadedHandle = -1;
    file.loadedStatus = {};
    file.loaded = false;
    file.damaged = false;
}

void RegistryFileBackend::keep(RootFile& file, int handle, const struct stat& status) {
    forget(file);
    file.loadedHandle = handle;
    file.loadedStatus = status;
    file.loaded = true;
}

void RegistryFileBackend::refresh(int root, RegistryKey& tree) {
    RootFile& file = files[root];
    struct stat status { };
    if (folder.empty() || stat(pathOf(root).c_str(), &status) != 0) {
        // No file yet (or none that can be reached): the root is empty.
        if (!file.loaded || file.loadedHandle >= 0) {
            forget(file);
            tree.clear();
            file.loaded = true;
        }
        return;
    }
    if (file.loaded && file.loadedHandle >= 0 && isCurrent(file, status)) {
        // A damaged file that could not be moved aside before is moved once a change holds the lock.
        if (!file.damaged || file.lockHandle < 0) return;
    }
    load(root, tree);
}

void RegistryFileBackend::load(int root, RegistryKey& tree) {
    RootFile& file = files[root];
    const std::string path = pathOf(root);
    // A file replaced by another process while it was being read is read again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status { };
        if (handle < 0 || fstat(handle, &status) != 0) {
            if (handle >= 0) close(handle);
            forget(file);
            tree.clear();
            file.loaded = true;
            return;
        }
        std::string text;
        std::string problem;
        RegistryKey fresh;
        if (!readAll(handle, text)) {
            problem = std::string("it could not be read: ") + std::strerror(errno);
        } else if (RegistryFileFormat::parse(text, fresh, problem)) {
            tree.swapContents(fresh);
            keep(file, handle, status);
            return;
        }
        const AsideResult result = moveAside(root, handle, problem);
        if (result != AsideResult::replaced) {
            tree.clear();
            if (result == AsideResult::moved) {
                close(handle);
                forget(file);
                file.loaded = true;
            } else {
                keep(file, handle, status);
                file.damaged = true;
            }
            return;
        }
        close(handle);
    }
    forget(file);
    tree.clear();
}

RegistryFileBackend::AsideResult RegistryFileBackend::moveAside(int root, int damagedHandle,
                                                                const std::string& problem) {
    const bool hadLock = files[root].lockHandle >= 0;
    if (!hadLock && !lock(root)) return AsideResult::leftAlone;
    const std::string path = pathOf(root);
    AsideResult result = AsideResult::replaced;
    struct stat damaged { };
    struct stat current { };
    if (fstat(damagedHandle, &damaged) == 0 && stat(path.c_str(), &current) == 0 && sameFile(damaged, current)) {
        const std::string base = path + damagedSuffix + timeStamp();
        std::string aside = base;
        bool moved = renameNoReplace(path, aside);
        for (int number = 2; !moved && errno == EEXIST && number < 100; ++number) {
            aside = base + "-" + std::to_string(number);
            moved = renameNoReplace(path, aside);
        }
        if (moved) {
            syncFolder(folder);
            result = AsideResult::moved;
            reporter("The settings file " + path + " is damaged (" + problem + "). It was moved to " + aside +
                     "; the settings it held are replaced by defaults.");
        } else {
            result = AsideResult::leftAlone;
        }
    }
    if (!hadLock) unlock(root);
    return result;
}

bool RegistryFileBackend::makeFolder() const {
    if (folder.empty() || folder[0] != '/') return false;
    std::size_t next = 1;
    while (next <= folder.size()) {
        std::size_t end = folder.find('/', next);
        if (end == std::string::npos) end = folder.size();
        const std::string part = folder.substr(0, end);
        if (mkdir(part.c_str(), folderMode) != 0 && errno != EEXIST) return false;
        next = end + 1;
    }
    struct stat status { };
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool RegistryFileBackend::lock(int root) {
    RootFile& file = files[root];
    assert(file.lockHandle < 0);
    if (!makeFolder()) return false;
    const std::string lockPath = pathOf(root) + lockSuffix;
    const int handle = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, fileMode);
    if (handle < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockTimeout);
    while (flock(handle, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            close(handle);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    file.lockHandle = handle;
    return true;
}

void RegistryFileBackend::unlock(int root) {
    RootFile& file = files[root];
    if (file.lockHandle < 0) return;
    flock(file.lockHandle, LOCK_UN);
    close(file.lockHandle);
    file.lockHandle = -1;
}

bool RegistryFileBackend::beginChange(int root, RegistryKey& tree) {
    if (!lock(root)) return false;
    refresh(root, tree);
    if (files[root].damaged) {
        // Writing now would replace a damaged file that could not be moved aside.
        unlock(root);
        return false;
    }
    return true;
}

bool RegistryFileBackend::endChange(int root, RegistryKey& tree, bool changed) {
    const bool stored = !changed || store(root, tree);
    unlock(root);
    return stored;
}

std::string RegistryFileBackend::temporaryPrefixOf(int root) const {
    return std::string(".") + fileNameOf(root) + ".";
}

// Every save makes its temporary file and renames or removes it while it holds
// the root's lock, so a temporary file found under the lock was left by a save
// that was cut short (a crash, a kill, a full disk).
void RegistryFileBackend::removeStaleTemporaries(int root) const {
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr) return;
    const std::string prefix = temporaryPrefixOf(root);
    while (const dirent* entry = readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + temporaryPattern.size() || name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view chosen = name.substr(prefix.size());
        if (std::all_of(chosen.begin(), chosen.end(),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            unlinkat(dirfd(entries), entry->d_name, 0);
    }
    closedir(entries);
}

bool RegistryFileBackend::store(int root, const RegistryKey& tree) {
    RootFile& file = files[root];
    const std::string path = pathOf(root);
    removeStaleTemporaries(root);
    std::string temporary = folder + "/" + temporaryPrefixOf(root) + std::string(temporaryPattern);
    const int handle = mkostemp(temporary.data(), O_CLOEXEC);
    if (handle < 0) {
        forget(file);
        return false;
    }
    struct stat status { };
    const bool written = writeAll(handle, RegistryFileFormat::write(tree)) && fchmod(handle, fileMode) == 0 &&
                         fsync(handle) == 0 && rename(temporary.c_str(), path.c_str()) == 0 &&
                         fstat(handle, &status) == 0;
    if (!written) {
        close(handle);
        unlink(temporary.c_str());
        // What is in memory was not stored: the next refresh reads the file again.
        forget(file);
        return false;
    }
    syncFolder(folder);
    keep(file, handle, status);
    return true;
}

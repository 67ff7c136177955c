#include "storage/FNFileSystem.h"

#include "collect/CmContainer.h"
#include "collect/CmText.h"
#include "collect/CmTime.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "storage/FFileStream.h"
#include "storage/FNFileIterator.h"
#include "storage/FNPath.h"
#include "storage/FTrashCan.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

TARVEX_DEFINE_CLASS(FNFileSystem, FFileSystem, 0)

UTranslationRecord FNFileSystem::noErrorText { "No error occurred." };
UTranslationRecord FNFileSystem::systemErrorText { "An unexpected error occurred. The system's description is: " };

namespace {

constexpr double kilo = 1024.0;
UTranslationRecord byteSizeUnits[] = { { "Bytes" }, { "KB" }, { "MB" }, { "GB" } };
UTranslationRecord fileSizeUnits[] = { { "Bytes" }, { "kB" }, { "MB" }, { "GB" } };
constexpr int maxSizeSteps = 3;
constexpr int largestFileSizeStep = 4;
// How often createUniqueFile chooses again when other files keep taking its names.
constexpr int uniqueAttempts = 100;
constexpr const char* labelFolder = "/dev/disk/by-label";
constexpr const char* sanitizedChars = "\\*?/";

using FolderIdentity = std::pair<dev_t, ino_t>;

FNPath* asNative(FPath* path) {
    return path != nullptr && path->isKindOf("FNPath") ? static_cast<FNPath*>(path) : nullptr;
}

bool isFolderOnDisk(const CmText& path) {
    struct stat status { };
    return stat(path.getChars(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Labels in /dev/disk/by-label escape blanks and other bytes as \xHH.
CmText unescapeLabel(const char* name) {
    CmText label;
    for (const char* c = name; *c != '\0'; ++c) {
        unsigned value = 0;
        if (c[0] == '\\' && c[1] == 'x' && std::sscanf(c + 2, "%2x", &value) == 1) {
            const char byte = static_cast<char>(value);
            label.append(&byte, 1);
            c += 3;
        } else {
            label.append(c, 1);
        }
    }
    return label;
}

void lowerAfterFirst(CmText& text) {
    const int length = text.getLength();
    for (int i = 1; i < length; ++i) {
        const char c = text.getChars()[i];
        if (c >= 'A' && c <= 'Z') text.replaceFilled(i, 1, static_cast<char>(c - 'A' + 'a'), 1);
    }
}

CmTime timeFrom(const struct statx_timestamp& stamp) {
    return CmTime(stamp.tv_sec + CmTime::unixEpochSeconds);
}

// Lists the folder, adds the entries of that name, then searches each folder
// found, in listing order. Links are not followed and no folder is searched twice.
FNFileSystem::LoopStep loopStep = nullptr;

void searchFolder(const CmText& name, FNPath& folder, CmContainer* results, std::set<FolderIdentity>& visited) {
    struct stat status { };
    if (stat(folder.fullPath().getChars(), &status) != 0 || !visited.insert({ status.st_dev, status.st_ino }).second)
        return;
    std::vector<FNPath> folders;
    FNFileIterator entries(&folder, 1);
    for (FNPath* entry = entries.next(); entry != nullptr; entry = entries.next()) {
        if (entry->getNameText() == name) results->add(entry->clone());
        if (entry->isFolder()) folders.push_back(*entry);
    }
    if (loopStep != nullptr) loopStep();
    for (FNPath& found : folders) searchFolder(name, found, results, visited);
}

}  // namespace

FNFileSystem::FNFileSystem() : globalDefaultFolder(new FNPath(FNPath::folderKind)) {
    current = this;
}

FNFileSystem::~FNFileSystem() {
    if (current == this) current = nullptr;
    globalDefaultFolder->release();
}

FFileStream* FNFileSystem::openStream(FNPath* path, int openFlags, int disposition, int& systemError) {
    auto* stream = new FFileStream(path, openFlags);
    bool opened = stream->open(disposition);
    if (!opened && (openFlags & FFileStream::retryWritable) != 0 && stream->getLastError() == EACCES &&
        mayMakeWritable(path) && setWritable(path, true)) {
        stream->clearError();
        opened = stream->open(disposition);
    }
    systemError = stream->getLastError();
    if (opened) return stream;
    stream->release();
    return nullptr;
}

FFileStream* FNFileSystem::answerOpen(FFileStream* stream, int systemError, int* errorCode, CmText* errorText) {
    if (stream != nullptr) {
        if (errorCode != nullptr) *errorCode = errorNone;
        return stream;
    }
    const int code = errorCodeFor(systemError);
    if (errorCode != nullptr) *errorCode = code;
    if (errorText != nullptr && code != errorNone) errorTextFor(systemError, *errorText);
    return nullptr;
}

FFileStream* FNFileSystem::createFile(FPath* path, int openFlags, int* errorCode, CmText* errorText) {
    FNPath* native = asNative(path);
    if (native == nullptr) return nullptr;
    FNPath container(*native);
    container.setKind(FNPath::fileKind);
    if (!createFolder(&container)) return answerOpen(nullptr, errno, errorCode, errorText);
    const int disposition =
        (openFlags & FFileStream::createExclusive) != 0 ? FFileStream::createNew : FFileStream::createAlways;
    int systemError = 0;
    FFileStream* stream = openStream(native, openFlags, disposition, systemError);
    return answerOpen(stream, systemError, errorCode, errorText);
}

FFileStream* FNFileSystem::openFile(FPath* path, int openFlags, int* errorCode, CmText* errorText) {
    FNPath* native = asNative(path);
    if (native == nullptr) return nullptr;
    int systemError = 0;
    FFileStream* stream = openStream(native, openFlags, FFileStream::openExisting, systemError);
    return answerOpen(stream, systemError, errorCode, errorText);
}

FFileStream* FNFileSystem::createUniqueFile(FNPath* path, int openFlags, int* errorCode, CmText* errorText) {
    if (path == nullptr) return nullptr;
    FNPath container(*path);
    container.setKind(FNPath::fileKind);
    if (!createFolder(&container)) return answerOpen(nullptr, errno, errorCode, errorText);
    int systemError = EEXIST;
    for (int attempt = 0; attempt < uniqueAttempts && systemError == EEXIST; ++attempt) {
        path->makeUnique();
        FFileStream* stream =
            openStream(path, openFlags | FFileStream::createExclusive, FFileStream::createNew, systemError);
        if (stream != nullptr) return answerOpen(stream, 0, errorCode, errorText);
    }
    return answerOpen(nullptr, systemError, errorCode, errorText);
}

bool FNFileSystem::closeFile(FFileStream* stream, int* errorCode, CmText* errorText) {
    if (stream == nullptr) return true;
    stream->close();
    const int code = stream->getErrorCode();
    if (errorCode != nullptr) *errorCode = code;
    if (errorText != nullptr && code != errorNone) stream->getErrorText(*errorText);
    stream->release();
    return true;
}

// A replacement is named after its target with this ending, made unique.
constexpr const char* replacementEnding = ".part";

// A name createReplacement gives a replacement of the target named so: the
// name and the ending, or the name, a hyphen, two digits or more and the ending.
namespace {

bool isReplacementName(const std::string& entry, const std::string& target) {
    const std::string ending(replacementEnding);
    if (entry.size() < target.size() + ending.size() || entry.compare(0, target.size(), target) != 0 ||
        entry.compare(entry.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    const std::string middle = entry.substr(target.size(), entry.size() - target.size() - ending.size());
    if (middle.empty()) return true;
    constexpr std::size_t fewestDigits = 2;
    return middle.size() >= 1 + fewestDigits && middle[0] == '-' &&
           middle.find_first_not_of("0123456789", 1) == std::string::npos;
}

}  // namespace

void FNFileSystem::removeStaleReplacements(FNPath* target) {
    CmText folderText;
    if (target == nullptr || !target->getFolderText(folderText)) return;
    const std::string name = target->getNameText().getChars();
    std::string folder = folderText.getChars();
    if (name.empty() || folder.empty()) return;
    if (folder.back() != FNPath::separator) folder += FNPath::separator;
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr) return;
    std::vector<std::string> stale;
    while (const struct dirent* entry = readdir(entries))
        if (isReplacementName(entry->d_name, name)) stale.push_back(folder + entry->d_name);
    closedir(entries);
    for (const std::string& path : stale) {
        struct stat status { };
        if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) unlink(path.c_str());
    }
}

FFileStream* FNFileSystem::createReplacement(FNPath* target, int* errorCode, CmText* errorText) {
    if (target == nullptr) return answerOpen(nullptr, EINVAL, errorCode, errorText);
    removeStaleReplacements(target);
    const CmText name = target->fullPath() + replacementEnding;
    // The stream keeps a reference to its path, so the path lives on the heap.
    auto* part = new FNPath(name.getChars(), FNPath::fileKind);
    FFileStream* stream = createUniqueFile(part, FFileStream::writeAccess, errorCode, errorText);
    part->release();
    return stream;
}

bool FNFileSystem::commitReplacement(FFileStream* replacement, FNPath* target, int* errorCode, CmText* errorText) {
    if (replacement == nullptr || target == nullptr) return false;
    const CmText part = replacement->getPath()->fullPath();
    const CmText full = target->fullPath();
    const bool written = !replacement->hasError() && replacement->sync();
    int code = errorNone;
    closeFile(replacement, &code, errorText);
    int systemError = 0;
    if (written && code == errorNone && ::rename(part.getChars(), full.getChars()) != 0) systemError = errno;
    if (!written || code != errorNone || systemError != 0) {
        unlink(part.getChars());
        if (errorCode != nullptr) *errorCode = code != errorNone ? code : errorCodeFor(systemError ? systemError : EIO);
        if (errorText != nullptr && systemError != 0) errorTextFor(systemError, *errorText);
        return false;
    }
    // The rename itself is on disk only once the folder is.
    FNPath folder(full.getChars(), FNPath::fileKind);
    CmText folderText;
    if (folder.getFolderText(folderText)) {
        const int descriptor = open(folderText.getChars(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor >= 0) {
            fsync(descriptor);
            ::close(descriptor);
        }
    }
    if (errorCode != nullptr) *errorCode = errorNone;
    return true;
}

void FNFileSystem::discardReplacement(FFileStream* replacement) {
    if (replacement == nullptr) return;
    const CmText part = replacement->getPath()->fullPath();
    closeFile(replacement);
    unlink(part.getChars());
}

// Whether a file may be deleted depends on its folder, never on the file's
// own permissions, so there is nothing to make writable first.
bool FNFileSystem::deleteFile(FPath* path) {
    FNPath* native = asNative(path);
    return native != nullptr && unlink(native->fullPath().getChars()) == 0;
}

bool FNFileSystem::exists(FPath* path) {
    FNPath* native = asNative(path);
    if (native == nullptr) return false;
    const CmText full = native->fullPath();
    struct stat status { };
    return !full.isEmpty() && lstat(full.getChars(), &status) == 0;
}

bool FNFileSystem::folderExists(FPath* path) {
    FNPath* native = asNative(path);
    if (native == nullptr || !isFolderOnDisk(native->fullPath())) return false;
    native->setKind(FNPath::folderKind);
    return true;
}

bool FNFileSystem::isSpecialFile(FPath* path) {
    FNPath* native = asNative(path);
    if (native == nullptr) return false;
    const CmText full = native->fullPath();
    struct stat status { };
    return !full.isEmpty() && stat(full.getChars(), &status) == 0 && !S_ISREG(status.st_mode) &&
           !S_ISDIR(status.st_mode);
}

bool FNFileSystem::rename(FPath* path, const char* newName) {
    FNPath* native = asNative(path);
    if (native == nullptr || newName == nullptr || newName[0] == '\0') return false;
    const bool wholePath = std::strchr(newName, FNPath::separator) != nullptr;
    FNPath destination(*native);
    if (wholePath)
        destination.setFromString(newName);
    else
        destination.setName(newName);
    if (!renameWithoutReplacing(native->fullPath().getChars(), destination.fullPath().getChars())) return false;
    native->assignFrom(&destination);
    return true;
}

bool FNFileSystem::move(FPath* path, FPath* destination, bool update) {
    FNPath* source = asNative(path);
    FNPath* target = asNative(destination);
    if (source == nullptr || target == nullptr || !exists(source) || exists(target)) return false;
    const CmText from = source->fullPath();
    const CmText to = target->fullPath();
    bool moved = renameWithoutReplacing(from.getChars(), to.getChars());
    if (!moved && errno == EXDEV && !isFolderOnDisk(from)) {
        // Another disk: the file is copied, and the source goes only when the copy is whole.
        moved = copyContents(source, target, nullptr);
        if (moved && unlink(from.getChars()) != 0) {
            deleteFile(target);
            moved = false;
        }
    }
    if (moved && update) source->setFromString(to.getChars());
    return moved;
}

FPath* FNFileSystem::copyFile(FPath* source, FPath* destination, UProgressTarget* progress) {
    FNPath* from = asNative(source);
    FNPath* to = asNative(destination);
    if (from == nullptr || to == nullptr || from->isFolder() || isFolderOnDisk(from->fullPath())) return nullptr;
    FNPath* target = to;
    if (isFolderOnDisk(to->fullPath())) {
        target = new FNPath(from->getNameText().getChars(), to, FNPath::fileKind);
    } else if (to->isFolder()) {
        return nullptr;
    }
    if (copyContents(from, target, progress)) return target;
    if (target != to) target->release();
    return nullptr;
}

bool FNFileSystem::createFolder(FPath* path) {
    FNPath* native = asNative(path);
    if (native == nullptr) return false;
    if (native->isFile() || native->isShortcut()) {
        FNPath container(*native);
        container.ascend();
        return createFolder(&container);
    }
    const CmText full = native->fullPath();
    if (full.isEmpty() || folderExists(native)) return true;
    if (native->isRootFolder()) {
        errno = ENOENT;
        return false;
    }
    FNPath parent(*native);
    parent.ascend();
    if (!createFolder(&parent)) return false;
    if (mkdir(full.getChars(), 0777) != 0 && !(errno == EEXIST && isFolderOnDisk(full))) return false;
    native->setKind(FNPath::folderKind);
    return true;
}

bool FNFileSystem::setCurrentFolder(FPath* path) {
    FNPath* native = asNative(path);
    return native != nullptr && chdir(native->fullPath().getChars()) == 0;
}

bool FNFileSystem::getVolumeName(FPath* path, CmText& name) {
    FNPath* native = asNative(path);
    struct stat status { };
    if (native == nullptr || stat(native->fullPath().getChars(), &status) != 0) return false;
    name = "";
    DIR* labels = opendir(labelFolder);
    if (labels == nullptr) return true;
    while (struct dirent* entry = readdir(labels)) {
        struct stat device { };
        if (entry->d_name[0] == '.' || fstatat(dirfd(labels), entry->d_name, &device, 0) != 0) continue;
        if (S_ISBLK(device.st_mode) && device.st_rdev == status.st_dev) {
            name = unescapeLabel(entry->d_name);
            lowerAfterFirst(name);
            break;
        }
    }
    closedir(labels);
    return true;
}

bool FNFileSystem::getFileTimes(FPath* path, CmTime* modified, CmTime* created) {
    FNPath* native = asNative(path);
    struct statx status { };
    if (native == nullptr || statx(AT_FDCWD, native->fullPath().getChars(), 0, STATX_MTIME | STATX_BTIME, &status) != 0)
        return false;
    if (modified != nullptr) *modified = timeFrom(status.stx_mtime);
    if (created != nullptr)
        *created = timeFrom((status.stx_mask & STATX_BTIME) != 0 ? status.stx_btime : status.stx_mtime);
    return true;
}

std::int64_t FNFileSystem::getStreamSize(FFileStream* stream) {
    if (stream == nullptr) return 0;
    const std::int64_t size = stream->getSize();
    return size < 0 ? 0 : size;
}

std::int64_t FNFileSystem::getFileSize(FPath* path) {
    FNPath* native = asNative(path);
    struct stat status { };
    if (native == nullptr || stat(native->fullPath().getChars(), &status) != 0) return 0;
    return status.st_size;
}

bool FNFileSystem::sanitizeName(CmText& text) {
    const CmText before(text);
    FPath::cutText(text, FPath::maxNameLength);
    const int length = text.getLength();
    for (int i = 0; i < length; ++i)
        if (std::strchr(sanitizedChars, text.getChars()[i]) != nullptr) text.replaceFilled(i, 1, '_', 1);
    return !(text == before);
}

FFileIterator* FNFileSystem::createIterator(FPath* folder) {
    FNPath* native = asNative(folder);
    return native != nullptr ? new FNFileIterator(native, 1) : nullptr;
}

bool FNFileSystem::moveToRecycleBin(FPath* path) {
    FNPath* native = asNative(path);
    return native != nullptr && FTrashCan::trash(native->fullPath().getChars());
}

bool FNFileSystem::changeFileType(FPath* path, const FFileType* type) {
    FNPath* native = asNative(path);
    if (native == nullptr) return false;
    FNPath renamed(*native);
    renamed.setFileType(type);
    renamed.applyTypeExtension(true);
    return rename(native, renamed.getNameText().getChars());
}

bool FNFileSystem::findFiles(const char* name, FPath* folder, CmContainer* results) {
    FNPath* native = asNative(folder);
    if (native == nullptr || name == nullptr || results == nullptr) return false;
    std::set<FolderIdentity> visited;
    FNPath start(*native);
    searchFolder(CmText(name), start, results, visited);
    return false;
}

bool FNFileSystem::formatFileSize(FPath* path, CmText& text, int largestStep) {
    const std::int64_t size = getFileSize(path);
    if (size <= 0) return false;
    double value = static_cast<double>(size);
    int step = 1;
    if (largestStep != 1) {
        while (value > kilo && step < largestStep && step < largestFileSizeStep) {
            value /= kilo;
            ++step;
        }
    }
    if (step == 1) value *= 0.001;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f %s", value, getTranslatedString(&fileSizeUnits[step - 1]));
    text = buffer;
    return true;
}

bool FNFileSystem::getFreeSpace(FPath* path, std::int64_t& bytes) {
    FNPath* native = asNative(path);
    if (native == nullptr) return false;
    FNPath folder(*native);
    if (!folder.isFolder()) folder.ascend();
    struct statvfs status { };
    if (statvfs(folder.fullPath().getChars(), &status) != 0) return false;
    bytes = static_cast<std::int64_t>(status.f_bavail) * static_cast<std::int64_t>(status.f_frsize);
    return true;
}

bool FNFileSystem::isWritableLocation(FPath* path) {
    FNPath* native = asNative(path);
    if (native == nullptr || !exists(native)) return false;
    const CmText full = native->fullPath();
    struct statvfs status { };
    return statvfs(full.getChars(), &status) == 0 && (status.f_flag & ST_RDONLY) == 0 &&
           access(full.getChars(), W_OK) == 0;
}

bool FNFileSystem::setWritable(FPath* path, bool writable) {
    FNPath* native = asNative(path);
    struct stat status { };
    if (native == nullptr || stat(native->fullPath().getChars(), &status) != 0) return false;
    const bool isWritable = (status.st_mode & S_IWUSR) != 0;
    if (isWritable == writable) return false;
    const mode_t permissions = status.st_mode & 07777;
    const mode_t mode = writable ? (permissions | S_IWUSR) : (permissions & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    return chmod(native->fullPath().getChars(), mode) == 0;
}

bool FNFileSystem::resolveShortcut(const char* shortcut, CmText& target) {
    struct stat status { };
    if (shortcut == nullptr || lstat(shortcut, &status) != 0 || !S_ISLNK(status.st_mode)) return false;
    char buffer[FNPath::fullPathCapacity];
    const ssize_t length = readlink(shortcut, buffer, sizeof buffer - 1);
    if (length <= 0) return false;
    buffer[length] = '\0';
    if (buffer[0] == FNPath::separator) {
        target = buffer;
        return true;
    }
    // A relative link counts from the folder that holds it.
    FNPath link(shortcut, FNPath::shortcutKind);
    CmText folder;
    link.getFolderText(folder);
    target = folder + buffer;
    return true;
}

bool FNFileSystem::resolveShortcutPath(FNPath* path) {
    CmText target;
    if (path == nullptr || !resolveShortcut(path->fullPath().getChars(), target)) return false;
    path->setFromString(target.getChars());
    path->setKind(isFolderOnDisk(target) ? FNPath::folderKind : FNPath::fileKind);
    return true;
}

std::uint32_t FNFileSystem::getVolumeSerial(FPath* path) {
    FNPath* native = asNative(path);
    struct statvfs status { };
    if (native == nullptr || statvfs(native->fullPath().getChars(), &status) != 0) return 0;
    return static_cast<std::uint32_t>(status.f_fsid);
}

// Where the disk cannot rename that way, the destination is looked at first.
bool FNFileSystem::renameWithoutReplacing(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat status { };
    if (lstat(to, &status) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}

void FNFileSystem::setLoopStep(LoopStep step) {
    loopStep = step;
}

void FNFileSystem::setWritableQuestion(WritableQuestion question, void* context) {
    writableQuestion = question;
    writableQuestionContext = context;
}

bool FNFileSystem::mayMakeWritable(const FNPath* path) const {
    return writableQuestion != nullptr && writableQuestion(path, writableQuestionContext);
}

int FNFileSystem::errorCodeFor(int systemError) {
    switch (systemError) {
    case 0: return errorNone;
    case EIO: return errorDevice;
    case ENOENT:
    case ENOTDIR: return errorNotFound;
    case ENAMETOOLONG:
    case EILSEQ: return errorBadName;
    case ENOSPC:
    case EDQUOT: return errorDiskFull;
    case EROFS: return errorReadOnly;
    case EACCES:
    case EPERM:
    case EISDIR: return errorNotAllowed;
    default: return errorUnexpected;
    }
}

void FNFileSystem::errorTextFor(int systemError, CmText& text) {
    if (systemError == 0) {
        text = getTranslatedString(&noErrorText);
        return;
    }
    char description[256] = {};
    text = getTranslatedString(&systemErrorText);
    text.append(strerror_r(systemError, description, sizeof description));
}

void FNFileSystem::formatByteSize(double bytes, CmText& text) {
    int step = 0;
    while (bytes > kilo && step < maxSizeSteps) {
        bytes /= kilo;
        ++step;
    }
    char buffer[64];
    const char* unit = getTranslatedString(&byteSizeUnits[step]);
    if (step == 0)
        std::snprintf(buffer, sizeof buffer, "%d %s", static_cast<int>(bytes), unit);
    else
        std::snprintf(buffer, sizeof buffer, "%.2f %s", bytes, unit);
    text = buffer;
}

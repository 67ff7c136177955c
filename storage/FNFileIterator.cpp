#include "storage/FNFileIterator.h"

#include "collect/FClass.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

TARVEX_DEFINE_CLASS(FNFileIterator, FFileIterator, 0)

namespace {

bool isDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

std::int16_t kindFor(unsigned char type) {
    switch (type) {
    case DT_DIR: return FNPath::folderKind;
    case DT_LNK: return FNPath::shortcutKind;
    default: return FNPath::fileKind;
    }
}

std::int16_t kindFor(mode_t mode) {
    if (S_ISDIR(mode)) return FNPath::folderKind;
    if (S_ISLNK(mode)) return FNPath::shortcutKind;
    return FNPath::fileKind;
}

}  // namespace

FNFileIterator::FNFileIterator(FNPath* folder, int option) : FFileIterator(folder), option(option) {
    restart();
}

FNFileIterator::~FNFileIterator() {
    close();
}

void FNFileIterator::close() {
    if (listing != nullptr) closedir(listing);
    listing = nullptr;
    found = nullptr;
}

void FNFileIterator::restart() {
    close();
    if (folder == nullptr) return;
    folderText = folder->fullPath();
    if (folderText.isEmpty() || folderText.getLength() > FNPath::maxPathLength) return;
    listing = opendir(folderText.getChars());
    if (folderText.getChars()[folderText.getLength() - 1] != FNPath::separator) folderText.append("/");
    advance();
}

void FNFileIterator::advance() {
    if (listing == nullptr) return;
    do found = readdir(listing);
    while (found != nullptr && isDotEntry(found->d_name));
}

// The kind and size come from the entry itself, never from what a symbolic
// link points to.
FNPath* FNFileIterator::current() {
    if (found == nullptr) return nullptr;
    CmText text(folderText);
    text.append(found->d_name);
    entry.setFromString(text.getChars());
    struct stat status { };
    if (fstatat(dirfd(listing), found->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        entry.setKind(kindFor(status.st_mode));
        entry.setListedSize(S_ISDIR(status.st_mode) ? 0 : status.st_size);
    } else {
        entry.setKind(kindFor(found->d_type));
        entry.setListedSize(-1);
    }
    entry.setFileType(nullptr);
    const char* dot = std::strrchr(found->d_name, '.');
    if (dot != nullptr) {
        FFileType type;
        type.setExtension(dot + 1);
        entry.setFileType(&type);
    }
    return &entry;
}

FNPath* FNFileIterator::next() {
    FNPath* answer = current();
    advance();
    return answer;
}

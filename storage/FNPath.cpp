#include "storage/FNPath.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "storage/FDefaultPool.h"
#include "storage/FFileStream.h"
#include "storage/FNFileIterator.h"
#include "storage/FNFileSystem.h"
#include "storage/FSpecialFolders.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ostream>

TARVEX_DEFINE_CLASS(FNPath, FPath, 0)

UTranslationRecord FNPath::untitledName { "Untitled" };
UTranslationRecord FNPath::directoryDescription { "Directory" };

namespace {

// What Windows-written paths separate their names with.
constexpr char windowsSeparator = '\\';
// Bytes the oldest stored form kept after the kind, which no longer mean anything.
constexpr int oldFormDroppedBytes = 32;
constexpr const char* illegalNameChars = "?*/\"<>|:\\";

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool endsWithSeparator(const CmText& text) {
    return !text.isEmpty() && text.getChars()[text.getLength() - 1] == FNPath::separator;
}

void removeFinalSeparator(CmText& text) {
    if (endsWithSeparator(text)) text.erase(text.getLength() - 1);
}

// Byte order whatever the calling thread's case switch says.
int compareExactly(const CmText& a, const CmText& b) {
    const bool sensitive = CmText::isCaseSensitive();
    CmText::setCaseSensitive(true);
    const int result = a.compare(b);
    CmText::setCaseSensitive(sensitive);
    return result;
}

void turnWindowsSeparators(CmText& text) {
    for (int i = text.findChar(windowsSeparator); i >= 0; i = text.findChar(windowsSeparator))
        text.replaceFilled(i, 1, FNPath::separator, 1);
}

int digitCount(int number) {
    int digits = 1;
    while (number >= 10) number /= 10, ++digits;
    return digits;
}

// The number formed by the digits at the end of a text, or -1.
int trailingNumber(const CmText& text, int& digitsStart) {
    const char* chars = text.getChars();
    digitsStart = text.getLength();
    while (digitsStart > 0 && chars[digitsStart - 1] >= '0' && chars[digitsStart - 1] <= '9') --digitsStart;
    const int digits = text.getLength() - digitsStart;
    if (digits == 0 || digits > 9) return -1;
    return std::atoi(chars + digitsStart);
}

bool entryExists(FNPath& path) {
    FNFileSystem* fileSystem = FNFileSystem::getCurrentNative();
    return fileSystem != nullptr && fileSystem->exists(&path);
}

bool folderExists(FNPath& path) {
    FNFileSystem* fileSystem = FNFileSystem::getCurrentNative();
    return fileSystem != nullptr && fileSystem->folderExists(&path);
}

bool createFolder(FNPath& path) {
    FNFileSystem* fileSystem = FNFileSystem::getCurrentNative();
    return fileSystem != nullptr && fileSystem->createFolder(&path);
}

// The highest number at the end of the base names of the folder's entries that
// begin like the base (whose last characters may be cut for numbering); -1 when none.
int highestNumberIn(const FNPath& folderPath, const CmText& base) {
    const int prefixLength = base.getLength() > 3 ? base.getLength() - 3 : 0;
    FNPath listed(folderPath.fullPath().getChars(), FNPath::folderKind);
    FNFileIterator entries(&listed, 0);
    int highest = -1;
    for (FNPath* entry = entries.next(); entry != nullptr; entry = entries.next()) {
        const CmText& entryName = entry->getNameText();
        const int compared = entryName.getLength() < prefixLength ? entryName.getLength() : prefixLength;
        if (std::strncmp(entryName.getChars(), base.getChars(), static_cast<std::size_t>(compared)) != 0) continue;
        CmText entryBase;
        entry->getBaseName(entryBase);
        int digitsStart = 0;
        const int number = trailingNumber(entryBase, digitsStart);
        if (number > highest) highest = number;
    }
    return highest;
}

}  // namespace

FNPath::FNPath(const char* fullPath, std::int16_t kind) : kind(kind) {
    setFromString(fullPath);
}

FNPath::FNPath(const char* newName, int specialFolder, std::int16_t kind, const char* subFolder, bool create)
    : kind(kind) {
    name = newName;
    CmText base;
    if (!FSpecialFolders::getFolder(specialFolder, base)) return;
    folder = base;
    FNPath probe(base.getChars(), folderKind);
    const bool mayCreate = create && FSpecialFolders::mayCreate(specialFolder);
    const bool baseThere = folderExists(probe) || (mayCreate && createFolder(probe));
    folder.append("/");
    if (!baseThere || subFolder == nullptr || subFolder[0] == '\0') return;
    folder.append(subFolder);
    removeFinalSeparator(folder);
    probe.setFromString(folder.getChars());
    probe.setKind(folderKind);
    // A sub-folder that cannot be made stays in the path: a file opened there
    // then fails, rather than landing one folder up under a run-on name.
    if (mayCreate && !folderExists(probe)) createFolder(probe);
    folder.append("/");
}

FNPath::FNPath(const char* newName, const FNPath* parent, std::int16_t kind) : kind(kind) {
    name = newName;
    if (parent == nullptr) return;
    folder = parent->folder;
    if (!folder.isEmpty() && !endsWithSeparator(folder)) folder.append("/");
    if (!parent->name.isEmpty()) {
        folder.appendCopy(parent->name);
        folder.append("/");
    }
}

FNPath::FNPath(const FNPath& other) : FPath(other) {
    assignFrom(&other);
}

FNPath& FNPath::operator=(const FNPath& other) {
    assignFrom(&other);
    return *this;
}

void FNPath::assignFrom(const FNPath* other) {
    if (other == this) return;
    FPath::assignFrom(other);
    kind = other->kind;
    listedSize = other->listedSize;
    folder = other->folder;
}

CmObject* FNPath::clone() const {
    return new FNPath(*this);
}

bool FNPath::isEqual(const CmObject* other) const {
    return other != nullptr && other->isKindOf("FNPath") && sameAs(static_cast<const FNPath*>(other));
}

int FNPath::compare(const CmObject* other) const {
    if (other == nullptr || !other->isKindOf("FNPath")) return -1;
    return compareExactly(fullPath(), static_cast<const FNPath*>(other)->fullPath());
}

void FNPath::printOn(std::ostream& out) const {
    CmObject::printOn(out);
    out << fullPath() << '\n';
}

bool FNPath::writeTo(FArchive* archive) const {
    bool written = FPath::writeTo(archive);
    written = archive->getStream()->writeInt32(storedVersion) && written;
    written = archive->getStream()->writeInt16(kind) && written;
    return archive->writeText(folder) && written;
}

// Every stored form reads; what cannot be read leaves the folder empty.
bool FNPath::readFrom(FArchive* archive) {
    FPath::readFrom(archive);
    FStream* stream = archive->getStream();
    std::int32_t version = 0;
    stream->readInt32(version);
    stream->readInt16(kind);
    folder = "";
    switch (version) {
    case 0: {
        std::int16_t shortValue = 0;
        std::int32_t longValue = 0;
        char dropped[oldFormDroppedBytes];
        stream->readInt16(shortValue);
        stream->readInt32(longValue);
        stream->readInt16(shortValue);
        stream->readBytes(dropped, oldFormDroppedBytes);
        break;
    }
    case 1:
        archive->readText(folder);
        turnWindowsSeparators(folder);
        break;
    case 2: archive->readText(folder); break;
    default: break;
    }
    if (!folder.isEmpty() && !endsWithSeparator(folder) && !name.isEmpty()) folder.append("/");
    return true;
}

const FFileType& FNPath::getFileType() {
    if (!isFolder()) return FPath::getFileType();
    if (fileType.getDescriptionText().isEmpty()) fileType.setDescription(getTranslatedString(&directoryDescription));
    return fileType;
}

bool FNPath::replaceIllegalChars(char replacement) {
    const int length = name.getLength();
    for (int i = 0; i < length; ++i) {
        const char c = name.getChars()[i];
        if (std::strchr(illegalNameChars, c) == nullptr) continue;
        char with = replacement;
        if (with == 0) with = c == '?' ? 'S' : c == '*' ? 'x' : '_';
        name.replaceFilled(i, 1, with, 1);
    }
    return true;
}

void FNPath::descend(const char* newName, std::int16_t newKind) {
    if (!folder.isEmpty() && !endsWithSeparator(folder)) folder.append("/");
    if (!name.isEmpty()) {
        folder.appendCopy(name);
        folder.append("/");
    }
    name = newName;
    kind = newKind;
}

void FNPath::ascend() {
    kind = folderKind;
    if (isRootFolder()) return;
    if (isRootForm(folder.getChars())) {
        name = "";
        if (endsWithSeparator(folder) && folder.getChars()[0] != separator) removeFinalSeparator(folder);
        return;
    }
    CmText parent(folder);
    removeFinalSeparator(parent);
    const int last = parent.rfindChar(separator);
    if (last < 0) {
        // A relative folder of one name: that name is what contains the path.
        name = parent;
        folder = "";
        return;
    }
    name = parent.substring(last + 1);
    while (name.getChars()[0] == separator) name.erase(0, 1);
    folder = parent.substring(0, last + 1);
}

bool FNPath::getFolderText(CmText& text) const {
    text = folder;
    return true;
}

void FNPath::copyFullPath(char* buffer) const {
    const CmText full = fullPath();
    if (full.getLength() > maxPathLength) {
        buffer[0] = '\0';
        return;
    }
    full.copyOut(buffer);
}

void FNPath::setFromString(const char* text) {
    if (text == nullptr) return;
    CmText copy(text);
    if (copy.getLength() > maxPathLength) return;
    const bool fromRoot = copy.getChars()[0] == separator;
    removeFinalSeparator(copy);
    if (isRootForm(copy.getChars())) {
        folder = copy.isEmpty() && fromRoot ? CmText("/") : copy;
        name = "";
        return;
    }
    const int last = copy.rfindChar(separator);
    if (last < 0) {
        name = copy;
        return;
    }
    folder = copy.substring(0, last + 1);
    name = copy.substring(last + 1);
}

bool FNPath::makeUnique() {
    if (name.isEmpty()) name = getTranslatedString(&untitledName);
    if (!entryExists(*this)) return true;
    CmText extension;
    const bool hasExtension = getExtension(extension);
    CmText base;
    getBaseName(base);
    int number = 1;
    int digitsStart = 0;
    const int numbered = trailingNumber(base, digitsStart);
    if (numbered >= 0 && digitsStart > 0 && base.getChars()[digitsStart - 1] == '-') {
        number = numbered + 1;
        base.erase(digitsStart - 1);
    }
    const int extensionSpace = hasExtension ? extension.getLength() + 1 : 0;
    bool listed = false;
    FNPath candidate(*this);
    while (number < INT_MAX) {
        // The number needs its hyphen and at least two digits; the base gives way.
        const int digits = digitCount(number) < 2 ? 2 : digitCount(number);
        CmText candidateName(base);
        cutText(candidateName, maxNameLength - extensionSpace - 1 - digits);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%02d", number);
        candidateName.append(suffix);
        if (hasExtension) {
            candidateName.append(".");
            candidateName.appendCopy(extension);
        }
        candidate.name = candidateName;
        if (!entryExists(candidate)) {
            name = candidateName;
            return true;
        }
        ++number;
        if (!listed && !isFolder()) {
            listed = true;
            FNPath folderPath(*this);
            folderPath.ascend();
            const int highest = highestNumberIn(folderPath, base);
            if (highest >= number) number = highest + 1;
        }
    }
    return false;
}

bool FNPath::getFullPath(CmText& text) const {
    text = folder;
    text.appendCopy(name);
    return true;
}

CmText FNPath::fullPath() const {
    CmText text;
    getFullPath(text);
    return text;
}

bool FNPath::isRootForm(const char* text) {
    if (text == nullptr) return true;
    const std::size_t length = std::strlen(text);
    if (length == 0 || (length == 1 && text[0] == separator)) return true;
    if (length == 2 && isLetter(text[0]) && text[1] == ':') return true;
    if (length == 3 && isLetter(text[0]) && text[1] == ':' && text[2] == separator) return true;
    return length >= 2 && text[0] == separator && text[1] == separator && std::strchr(text + 2, separator) == nullptr;
}

bool FNPath::isRootFolder() const {
    return isRootForm(fullPath().getChars());
}

bool FNPath::isAbsolute() const {
    const char* chars = folder.getChars();
    return chars[0] == separator || (isLetter(chars[0]) && chars[1] == ':');
}

// By whole names: "/a/Au" is not inside "/a/Audio", nor "/a/Audio2" inside "/a/Audio".
bool FNPath::isInside(const FNPath* folderPath) const {
    if (folderPath == nullptr || !folderPath->isFolder()) return false;
    const CmText outer = folderPath->fullPath();
    if (outer.isEmpty()) return false;
    const CmText inner = fullPath();
    const int length = outer.getLength();
    if (inner.getLength() < length ||
        std::strncmp(inner.getChars(), outer.getChars(), static_cast<std::size_t>(length)) != 0)
        return false;
    return inner.getLength() == length || endsWithSeparator(outer) || inner.getChars()[length] == separator;
}

bool FNPath::sameAs(const FNPath* other) const {
    return other != nullptr && compareExactly(name, other->name) == 0 && compareExactly(folder, other->folder) == 0;
}

int FNPath::readSample(void* buffer, int capacity) {
    if (isFolder()) return 0;
    FFileSystem* fileSystem = FFileSystem::getCurrent();
    if (fileSystem == nullptr) return 0;
    FFileStream* stream = fileSystem->openFile(this, FFileStream::readAccess | FFileStream::shareRead);
    if (stream == nullptr) return 0;
    const int length = stream->read(buffer, capacity);
    fileSystem->closeFile(stream);
    return length;
}

void FNPath::storeAsDefaultPath(const char* key) const {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool || !key || !*key) return;
    pool->setString(defaultPathsSection, key, fullPath().getChars());
}

bool FNPath::loadDefaultPath(const char* key) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    const char* stored = pool && key ? pool->findString(defaultPathsSection, key) : nullptr;
    if (!stored) return false;
    const FNPath loaded(stored, folderKind);
    assignFrom(&loaded);
    setKind(folderKind);
    return true;
}

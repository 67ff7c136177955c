#include "collect/FStreamArchive.h"

#include "collect/CmObject.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "collect/FStream.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Tables are sorted by offset; a new entry goes after those with an equal offset.
template <class Entry>
void insertByOffset(std::vector<Entry>& table, const Entry& entry) {
    auto at = std::upper_bound(table.begin(), table.end(), entry.offset,
                               [](std::int32_t offset, const Entry& e) { return offset < e.offset; });
    table.insert(at, entry);
}

template <class Table>
auto findByOffset(Table& table, std::int32_t offset) {
    auto at = std::lower_bound(table.begin(), table.end(), offset,
                               [](const auto& e, std::int32_t key) { return e.offset < key; });
    return at != table.end() && at->offset == offset ? at : table.end();
}

}  // namespace

FStreamArchive::FStreamArchive(FStream* stream, bool forWriting) : FArchive(stream, forWriting) {
    base = std::max<std::int64_t>(stream->tell(), 0);
}

FStreamArchive::~FStreamArchive() {
    for (const ObjectEntry& entry : objects)
        if (entry.held) discardRead(entry.object);
}

bool FStreamArchive::offsetHere(std::int32_t& offset) {
    const std::int64_t relative = stream->tell() - base;
    if (relative < 0 || relative > INT32_MAX) return false;
    offset = static_cast<std::int32_t>(relative);
    return true;
}

// Writing ----------------------------------------------------------------------

// Answers false when a transfer failed or the archive outgrew its 32-bit offsets;
// the stream keeps the reason of a failed transfer.
bool FStreamArchive::writeObject(const CmObject* object, bool shared) {
    if (object == nullptr) return stream->writeInt32(0);
    if (shared) {
        if (auto known = written.find(object); known != written.end()) return stream->writeInt32(known->second);
    }
    if (!writeClassDesignation(object->getClass(), object)) return false;
    std::int32_t lengthOffset = 0;
    if (!offsetHere(lengthOffset)) return false;
    const std::int64_t lengthPosition = stream->tell();
    if (!stream->writeInt32(0)) return false;  // the length, patched below
    if (shared) written[object] = lengthOffset;
    object->writeTo(this);
    const std::int64_t end = stream->tell();
    const std::int64_t length = end - lengthPosition - 4;
    if (length < 0 || length > INT32_MAX) return false;
    stream->seek(lengthPosition, FStream::fromStart);
    const bool patched = stream->writeInt32(static_cast<std::int32_t>(length));
    return stream->seek(end, FStream::fromStart) == end && patched;
}

namespace {

std::unordered_map<const FClass*, FStreamArchive::VersionChooser>& versionChoosers() {
    static std::unordered_map<const FClass*, FStreamArchive::VersionChooser> choosers;
    return choosers;
}

}  // namespace

void FStreamArchive::setVersionChooser(const FClass* record, VersionChooser chooser) {
    // Null takes the class's own version again.
    versionChoosers()[record] = chooser;
}

bool FStreamArchive::writeClassDesignation(const FClass* record, const CmObject* object) {
    if (auto known = written.find(record); known != written.end())
        return stream->writeInt32(
            static_cast<std::int32_t>(classReferenceBit | static_cast<std::uint32_t>(known->second)));
    for (const FClass* ancestor = record->getParent(); ancestor && !written.contains(ancestor);
         ancestor = ancestor->getParent())
        if (!writeClassEntry(ancestorTag, ancestor, object)) return false;
    return writeClassEntry(ownClassTag, record, object);
}

bool FStreamArchive::writeClassEntry(std::int32_t tag, const FClass* record, const CmObject* object) {
    std::int32_t offset = 0;
    if (!offsetHere(offset)) return false;
    written[record] = offset;
    const auto chooser = versionChoosers().find(record);
    const bool chosen = chooser != versionChoosers().end() && chooser->second != nullptr;
    const auto version = static_cast<std::int16_t>(chosen ? chooser->second(object) : record->getVersion());
    writtenVersions[record] = version;
    return stream->writeInt32(tag) && stream->writeCString(record->getName()) && stream->writeInt16(version);
}

bool FStreamArchive::writeText(const CmText& text) {
    return text.writeToArchive(this);
}

bool FStreamArchive::writeContents(const CmObject* object) {
    return object != nullptr && object->writeTo(this);
}

// Reading ----------------------------------------------------------------------

CmObject* FStreamArchive::readObject(const char* expectedClass, bool shared) {
    std::int32_t tagOffset = 0;
    std::int32_t tag = 0;
    if (!offsetHere(tagOffset) || !stream->readInt32(tag)) {
        error = errorBadData;
        return nullptr;
    }
    ClassEntry entry;
    while (tag == ancestorTag) {
        if (!readClassEntryAfterTag(tagOffset, entry)) {
            error = errorWrongClass;
            return nullptr;
        }
        if (!offsetHere(tagOffset) || !stream->readInt32(tag)) {
            error = errorBadData;
            return nullptr;
        }
    }
    if (tag == 0) return nullptr;
    if (tag > 0) return readBackReference(tag, expectedClass);

    bool known = true;
    if (tag == ownClassTag) {
        if (!readClassEntryAfterTag(tagOffset, entry)) {
            error = errorBadData;
            return nullptr;
        }
    } else {
        const auto classOffset = static_cast<std::int32_t>(static_cast<std::uint32_t>(tag) & ~classReferenceBit);
        known = findClassEntry(classOffset, entry) || resolveClassEntry(classOffset, tagOffset, entry);
    }
    std::int32_t length = 0;
    if (!readContentsLength(length)) {
        error = errorBadData;
        return nullptr;
    }
    const std::int64_t contentsStart = stream->tell();
    if (!known || entry.record == nullptr) return skipContents(contentsStart, length);
    return readInstance(entry, length, expectedClass, shared);
}

// A length is refused when it is negative or reaches beyond the stream: it
// decides how far the reader skips, and must never move it backwards.
bool FStreamArchive::readContentsLength(std::int32_t& length) {
    if (!stream->readInt32(length) || length < 0) return false;
    const std::int64_t available = stream->remaining();
    return available >= 0 && length <= available;
}

bool FStreamArchive::readClassEntryAfterTag(std::int32_t offset, ClassEntry& entry) {
    const std::unique_ptr<char[]> name = stream->readNewBuffer();
    std::int16_t storedVersion = 0;
    if (!name || !stream->readInt16(storedVersion)) return false;
    entry.offset = offset;
    entry.record = FClassRegistry::findClass(name.get());
    entry.version = entry.record ? storedVersion : -1;
    insertByOffset(classes, entry);
    return true;
}

bool FStreamArchive::findClassEntry(std::int32_t offset, ClassEntry& entry) const {
    auto at = findByOffset(classes, offset);
    if (at == classes.end()) return false;
    entry = *at;
    return true;
}

// A class entry the reader has not seen lay inside the contents of an object it
// skipped: it is read where it stands, before the reference to it, and the
// reader comes back. False when there is no readable entry there.
bool FStreamArchive::resolveClassEntry(std::int32_t offset, std::int32_t referenceOffset, ClassEntry& entry) {
    if (offset >= referenceOffset) return false;
    const std::int64_t resume = stream->tell();
    bool resolved = false;
    std::int32_t tag = 0;
    if (stream->seek(base + offset, FStream::fromStart) == base + offset && stream->readInt32(tag) &&
        (tag == ownClassTag || tag == ancestorTag))
        resolved = readClassEntryAfterTag(offset, entry);
    if (stream->seek(resume, FStream::fromStart) != resume) {
        error = errorBadData;
        return false;
    }
    return resolved;
}

CmObject* FStreamArchive::skipContents(std::int64_t contentsStart, std::int32_t length) {
    stream->seek(contentsStart + length, FStream::fromStart);
    return nullptr;
}

CmObject* FStreamArchive::readBackReference(std::int32_t offset, const char* expectedClass) {
    auto at = findByOffset(objects, offset);
    // An object that failed to load is gone; a plain object has a single owner
    // and cannot be handed out twice; an object still being read would come to
    // hold itself, a cycle of references nothing frees.
    if (at == objects.end() || at->object == nullptr || !at->held || at->reading) {
        error = errorBadData;
        return nullptr;
    }
    CmObject* object = at->object;
    object->retain();
    if (expectedClass && !object->isKindOf(expectedClass)) {
        object->release();
        error = errorWrongClass;
        return nullptr;
    }
    return object;
}

// An object that cannot be made, is not of the expected class, lies too deep or
// refuses its contents is skipped by its length, so the next reference reads
// from its own start.
CmObject* FStreamArchive::readInstance(const ClassEntry& entry, std::int32_t length, const char* expectedClass,
                                       bool shared) {
    const std::int64_t contentsStart = stream->tell();
    if (depth >= maxNestingDepth) {
        error = errorBadData;
        return skipContents(contentsStart, length);
    }
    // The class record answers before anything is made: an object of the wrong
    // class never runs a constructor on the reader's behalf.
    if (expectedClass && !entry.record->describesKindOf(expectedClass)) {
        error = errorWrongClass;
        return skipContents(contentsStart, length);
    }
    const FClass::Factory factory = entry.record->getFactory();
    CmObject* object = factory ? factory() : nullptr;
    if (object == nullptr) {
        error = errorBadData;
        return skipContents(contentsStart, length);
    }
    if (expectedClass && !object->isKindOf(expectedClass)) {
        object->release();
        error = errorWrongClass;
        return skipContents(contentsStart, length);
    }
    const auto lengthOffset = static_cast<std::int32_t>(contentsStart - base - 4);
    if (shared) recordObject(lengthOffset, object);

    const int savedVersion = version;
    version = entry.version;
    ++depth;
    const bool accepted = object->readFrom(this);
    --depth;
    version = savedVersion;
    if (ObjectEntry* entry = shared ? entryOf(lengthOffset, object) : nullptr) entry->reading = false;
    if (accepted) return object;

    if (shared) forgetObject(lengthOffset, object);
    discardRead(object);
    error = errorObjectRefused;
    return skipContents(contentsStart, length);
}

// The archive keeps a reference to every counted object it recorded, so a
// later back-reference never reaches an object its first owner already let go.
void FStreamArchive::recordObject(std::int32_t offset, CmObject* object) {
    object->retain();
    insertByOffset(objects, ObjectEntry { offset, object, object->getRefCount() > 1, true });
}

FStreamArchive::ObjectEntry* FStreamArchive::entryOf(std::int32_t offset, const CmObject* object) {
    for (auto at = findByOffset(objects, offset); at != objects.end() && at->offset == offset; ++at)
        if (at->object == object) return &*at;
    return nullptr;
}

void FStreamArchive::forgetObject(std::int32_t offset, CmObject* object) {
    ObjectEntry* entry = entryOf(offset, object);
    if (entry == nullptr) return;
    if (entry->held) object->release();
    entry->object = nullptr;
    entry->held = false;
}

bool FStreamArchive::readText(CmText& text) {
    return text.readFromArchive(this);
}

bool FStreamArchive::readContents(CmObject* object) {
    return object != nullptr && object->readFrom(this);
}

int FStreamArchive::getClassVersion(const char* className) const {
    if (className == nullptr) return 0;
    if (forWriting) {
        for (const auto& [record, version] : writtenVersions)
            if (std::strcmp(record->getName(), className) == 0) return version;
        return 0;
    }
    for (const ClassEntry& entry : classes)
        if (entry.record && std::strcmp(entry.record->getName(), className) == 0) return entry.version;
    return 0;
}

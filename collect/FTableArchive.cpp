#include "collect/FTableArchive.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FClassEntry.h"
#include "collect/FClassRegistry.h"
#include "collect/FObjectEntry.h"
#include "collect/FReadStream.h"
#include "collect/FStream.h"
#include "collect/FStreamCounter.h"

#include <cstring>
#include <memory>

namespace {

// The fewest bytes one class of a header takes: a name of one character
// count, its NUL, the size and the version (the old form: three 16-bit values).
constexpr std::int64_t minClassBytes = 4 + 1 + 4 + 2;
constexpr std::int64_t minOldClassBytes = 4 + 1 + 2 + 2 + 2;

// Marks the span of an entry or an object's contents; restores what it changed.
template <class T>
class Restore {
public:
    Restore(T& field, T value) : field(field), saved(field) { field = value; }
    ~Restore() { field = saved; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& field;
    T saved;
};

bool countFits(std::int32_t count, std::int64_t available, std::int64_t perClass) {
    return count >= 0 && available >= 0 && count <= available / perClass;
}

}  // namespace

FTableArchive::FTableArchive(FStream* stream, bool forWriting) : FArchive(stream, forWriting), target(stream) {
    classes.setOwnership(CmContainer::Ownership::owns);
    objectEntries.setOwnership(CmContainer::Ownership::owns);
}

FTableArchive::~FTableArchive() {
    for (const ReadObject& read : objectsRead)
        if (read.held) discardRead(read.object);
}

bool FTableArchive::fail() {
    if (error == 0) error = errorBadData;
    return false;
}

// Writing ----------------------------------------------------------------------

bool FTableArchive::writeSharedObject(const CmObject* object) {
    return inEntry ? writeObject(object, true) : writeEntry(Body::object, object, nullptr);
}

bool FTableArchive::writeText(const CmText& text) {
    return inEntry ? text.writeToArchive(this) : writeEntry(Body::text, nullptr, &text);
}

bool FTableArchive::writeContents(const CmObject* object) {
    if (object == nullptr) return false;
    return inEntry ? object->writeTo(this) : writeEntry(Body::contents, object, nullptr);
}

// The counting pass writes the body first and the header after it, so the
// header it counts lists every class the body brought in; the second pass
// writes the same header with the counted size, then the body again.
bool FTableArchive::writeEntry(Body body, const CmObject* object, const CmText* text) {
    const Restore<bool> entry(inEntry, true);
    FStreamCounter counter;
    counter.swap = target->swap;
    bool written = true;
    {
        const Restore<FStream*> counted(stream, &counter);
        const Restore<bool> countingPass(counting, true);
        writeBody(body, object, text);
        writeHeader(0);
    }
    const std::int64_t size = counter.tell();
    if (size > INT32_MAX) return fail();
    written = writeHeader(size) && written;
    written = writeBody(body, object, text) && written;
    return written && error == 0;
}

bool FTableArchive::writeBody(Body body, const CmObject* object, const CmText* text) {
    switch (body) {
    case Body::object: return writeObject(object, true);
    case Body::text: return text->writeToArchive(this);
    case Body::contents: return object->writeTo(this);
    }
    return false;
}

bool FTableArchive::writeHeader(std::int64_t size) {
    bool written = stream->writeInt32(magic) && stream->writeInt32(static_cast<std::int32_t>(size)) &&
                   stream->writeInt32(classes.getCount());
    for (int i = 0; written && i < classes.getCount(); ++i) {
        const auto* entry = static_cast<const FClassEntry*>(classes.at(i));
        written = stream->writeCString(entry->name.getChars()) && stream->writeInt32(entry->size) &&
                  stream->writeInt16(entry->version);
    }
    return written;
}

bool FTableArchive::writeObject(const CmObject* object, bool) {
    if (!inEntry) return writeEntry(Body::object, object, nullptr);
    if (object == nullptr) return stream->writeUInt16(nullTag);
    return counting ? countObject(object) : writeCountedObject(object);
}

// A new object is measured by what its writeTo adds to the counter. One whose
// writeTo refuses takes back its bytes and the entries met inside it, and
// stands as a null record: the reader then finds what the container expects.
bool FTableArchive::countObject(const CmObject* object) {
    const int index = indexOf(object);
    if (index >= 0) {
        auto* entry = static_cast<FObjectEntry*>(objectEntries.at(index));
        // An entry of an earlier entry of this archive stays written: it is referred to.
        if (entry->state == FObjectEntry::notWritten) entry->state = FObjectEntry::metAgain;
        return writeTag(entry);
    }
    FClassEntry* classEntry = classEntryFor(object);
    if (classEntry == nullptr) return fail();
    auto* entry = new FObjectEntry(object, classEntry);
    const int entryIndex = objectEntries.getCount();
    objectEntries.add(entry);
    const std::int64_t start = stream->tell();
    bool accepted = false;
    {
        const Restore<int> nested(depth, depth + 1);
        accepted = object->writeTo(this);
    }
    const std::int64_t length = stream->tell() - start;
    if (!accepted || length > INT32_MAX) {
        while (objectEntries.getCount() > entryIndex) objectEntries.removeAtIndex(objectEntries.getCount() - 1);
        stream->seek(start, FStream::fromStart);
        return stream->writeUInt16(nullTag);
    }
    entry->length = static_cast<std::int32_t>(length);
    if (classEntry->size == FClassEntry::unknownSize) classEntry->size = entry->length;
    return writeTag(entry);
}

bool FTableArchive::writeCountedObject(const CmObject* object) {
    const int index = indexOf(object);
    // The counting pass refused it.
    if (index < 0) return stream->writeUInt16(nullTag);
    auto* entry = static_cast<FObjectEntry*>(objectEntries.at(index));
    if (entry->state == FObjectEntry::metAgain) entry->state = FObjectEntry::notWritten;
    if (!writeTag(entry)) return false;
    if (entry->state != FObjectEntry::notWritten) return true;
    entry->state = FObjectEntry::written;
    const Restore<int> nested(depth, depth + 1);
    object->writeTo(this);
    return true;
}

bool FTableArchive::writeTag(const FObjectEntry* entry) {
    if (entry->state == FObjectEntry::written) {
        const int index = counting ? 0 : objectEntries.indexOfIdentical(entry);
        return stream->writeUInt16(referenceTag) && stream->writeInt32(index);
    }
    return stream->writeUInt16(static_cast<std::uint16_t>(entry->classEntry->id)) && stream->writeInt32(entry->length);
}

FClassEntry* FTableArchive::classEntryFor(const CmObject* object) {
    const char* name = object->getClassName();
    for (int i = 0; i < classes.getCount(); ++i) {
        auto* entry = static_cast<FClassEntry*>(classes.at(i));
        if (std::strcmp(entry->name.getChars(), name) == 0) return entry;
    }
    // Class indexes share the tag with the null and reference tags.
    if (nextClassId > classIndexMask - 1) return nullptr;
    auto* entry = new FClassEntry(name, FClassEntry::unknownSize,
                                  static_cast<std::int16_t>(object->getClass()->getVersion()), nextClassId++);
    classes.add(entry);
    return entry;
}

int FTableArchive::indexOf(const CmObject* object) const {
    for (int i = 0; i < objectEntries.getCount(); ++i)
        if (static_cast<const FObjectEntry*>(objectEntries.at(i))->object == object) return i;
    return -1;
}

// Reading ----------------------------------------------------------------------

CmObject* FTableArchive::readSharedObject(const char* expectedClass) {
    if (inEntry) return readObject(expectedClass, true);
    if (error != 0) return nullptr;
    const Restore<bool> entry(inEntry, true);
    if (!readHeader()) {
        fail();
        return nullptr;
    }
    CmObject* object = readObject(expectedClass, true);
    skipToEntryEnd();
    return object;
}

bool FTableArchive::readText(CmText& text) {
    if (inEntry) return text.readFromArchive(this);
    const Restore<bool> entry(inEntry, true);
    if (error != 0 || !readHeader()) return fail();
    const bool read = text.readFromArchive(this);
    skipToEntryEnd();
    return read && error == 0;
}

bool FTableArchive::readContents(CmObject* object) {
    if (object == nullptr) return false;
    if (inEntry) return object->readFrom(this);
    const Restore<bool> entry(inEntry, true);
    if (error != 0 || !readHeader()) return fail();
    bool read = false;
    {
        const Restore<int> nested(depth, depth + 1);
        read = object->readFrom(this);
    }
    skipToEntryEnd();
    return read && error == 0;
}

// Every count the header gives is checked against the bytes the stream still
// holds before anything is made for it.
bool FTableArchive::readHeader() {
    entryStart = target->tell();
    std::int32_t storedMagic = 0;
    std::int32_t count = 0;
    if (!stream->readInt32(storedMagic) || !stream->readInt32(entrySize)) return false;
    if (storedMagic == magic) return stream->readInt32(count) && readClassTable(count);
    std::int32_t ignored = 0;
    if (storedMagic == oldMagic)
        return stream->readInt32(count) && stream->readInt32(ignored) && skipOldClassTable(count);
    return false;
}

bool FTableArchive::readClassTable(std::int32_t count) {
    classes.removeAll();
    if (!countFits(count, stream->remaining(), minClassBytes)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::unique_ptr<char[]> name = stream->readNewBuffer();
        std::int32_t size = 0;
        std::int16_t version = 0;
        if (!name || !stream->readInt32(size) || !stream->readInt16(version)) return false;
        classes.add(new FClassEntry(name.get(), size, version, FClassEntry::readId));
    }
    return true;
}

// The old form's classes cannot be matched to anything: its objects are not made.
bool FTableArchive::skipOldClassTable(std::int32_t count) {
    classes.removeAll();
    if (!countFits(count, stream->remaining(), minOldClassBytes)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint16_t first = 0;
        std::int16_t second = 0;
        std::int16_t third = 0;
        if (!stream->readNewBuffer() || !stream->readUInt16(first) || !stream->readInt16(second) ||
            !stream->readInt16(third))
            return false;
    }
    return true;
}

// Forward only, and never beyond the stream's end.
void FTableArchive::skipToEntryEnd() {
    const std::int64_t end = entryStart + entrySize;
    const std::int64_t here = target->tell();
    if (entrySize <= 0 || here < 0 || end <= here) return;
    const std::int64_t available = target->remaining();
    if (available < 0) return;
    target->seek(end - here <= available ? end : here + available, FStream::fromStart);
}

CmObject* FTableArchive::readObject(const char* expectedClass, bool) {
    if (!inEntry) return readSharedObject(expectedClass);
    if (error != 0) return nullptr;
    std::uint16_t tag = 0;
    if (!stream->readUInt16(tag)) {
        fail();
        return nullptr;
    }
    if (tag == nullTag) return nullptr;
    if (tag == referenceTag) return readReference(expectedClass);
    return readRecord(tag, expectedClass);
}

// A plain object has a single owner and cannot be handed out twice; an object
// that was skipped is null here too.
CmObject* FTableArchive::readReference(const char* expectedClass) {
    std::int32_t index = 0;
    if (!stream->readInt32(index) || index < 0 || static_cast<std::size_t>(index) >= objectsRead.size()) {
        fail();
        return nullptr;
    }
    const ReadObject& read = objectsRead[static_cast<std::size_t>(index)];
    if (read.object == nullptr) return nullptr;
    // An object still being read would come to hold itself, a cycle of
    // references nothing frees.
    if (!read.held || read.reading) {
        fail();
        return nullptr;
    }
    if (expectedClass && !read.object->isKindOf(expectedClass)) {
        error = errorWrongClass;
        return nullptr;
    }
    read.object->retain();
    return read.object;
}

// A length must fit in what the current stream (the enclosing record, or the
// stream itself) still holds: it decides how much the window consumes.
CmObject* FTableArchive::readRecord(std::uint16_t tag, const char* expectedClass) {
    const auto* entry = static_cast<const FClassEntry*>(classes.at(tag & classIndexMask));
    if (entry == nullptr) {
        fail();
        return nullptr;
    }
    std::int32_t length = entry->size;
    if ((tag & sizeFromClassBit) == 0 && !stream->readInt32(length)) {
        fail();
        return nullptr;
    }
    const std::int64_t available = stream->remaining();
    if (length < 0 || available < 0 || length > available || depth >= maxNestingDepth) {
        fail();
        return nullptr;
    }
    FStream* enclosing = stream;
    // Every new record takes its place in the table, made or not, so the
    // indexes later references give stay those of the writer.
    const std::size_t index = objectsRead.size();
    objectsRead.push_back(ReadObject {});
    auto* window = new FReadStream(target, length);
    CmObject* object = nullptr;
    {
        const Restore<FStream*> windowed(stream, window);
        const Restore<int> classVersion(version, entry->version);
        object = readInstance(entry, index, expectedClass);
    }
    if (enclosing != target && enclosing->isKindOf("FReadStream"))
        static_cast<FReadStream*>(enclosing)->advance(length);
    window->release();
    return object;
}

CmObject* FTableArchive::readInstance(const FClassEntry* entry, std::size_t index, const char* expectedClass) {
    const FClass* record = FClassRegistry::findClass(entry->name.getChars());
    // The class record answers before anything is made: an object of the wrong
    // class never runs a constructor on the reader's behalf.
    if (record && expectedClass && !record->describesKindOf(expectedClass)) {
        error = errorWrongClass;
        return nullptr;
    }
    const FClass::Factory factory = record ? record->getFactory() : nullptr;
    CmObject* object = factory ? factory() : nullptr;
    if (object == nullptr) return nullptr;
    if (expectedClass && !object->isKindOf(expectedClass)) {
        object->release();
        error = errorWrongClass;
        return nullptr;
    }
    // The archive keeps a reference to a counted object, so a later reference
    // never reaches an object its first owner already let go.
    object->retain();
    objectsRead[index] = ReadObject { object, object->getRefCount() > 1, true };
    bool accepted = false;
    {
        const Restore<int> nested(depth, depth + 1);
        accepted = object->readFrom(this);
    }
    ReadObject& read = objectsRead[index];
    read.reading = false;
    if (accepted) return object;
    if (read.held) object->release();
    read = ReadObject {};
    discardRead(object);
    return nullptr;
}

#pragma once

// The object archive with a class table: a header that lists every class the
// entry uses, then the object records, each with its class index and its
// length, so that a reader skips objects it cannot make and always ends right
// behind a record. Writing takes two passes: one counts, one writes.
//
// Every object is written once and referred to by its index afterwards,
// whether it is handed over as shared or not.

#include "collect/CmArray.h"
#include "collect/FArchive.h"

#include <cstdint>
#include <vector>

class FClassEntry;
class FObjectEntry;

class FTableArchive : public FArchive {
public:
    static constexpr std::int32_t magic = 0x61526348;
    // An older header whose classes are read over but not kept.
    static constexpr std::int32_t oldMagic = 0x41726368;
    // Record tags.
    static constexpr std::uint16_t nullTag = 0xFFFE;
    static constexpr std::uint16_t referenceTag = 0xFFFF;
    // Set beside a class index: no length follows, the class entry's size is the length.
    static constexpr std::uint16_t sizeFromClassBit = 0x8000;
    static constexpr std::uint16_t classIndexMask = 0x7FFF;
    // Objects nested deeper than this are not read (a damaged or hostile file
    // must not exhaust the stack).
    static constexpr int maxNestingDepth = 256;

    FTableArchive(FStream* stream, bool forWriting);
    // Lets go of the references the archive kept to the objects it read
    // (FArchive::discardRead).
    ~FTableArchive() override;

    // An entry of its own (header, then the object): the two operations
    // below, when called from inside an object's contents, read and write
    // the object's record alone.
    CmObject* readSharedObject(const char* expectedClass) override;
    bool writeSharedObject(const CmObject* object) override;
    // Inside an object's contents: one object record. Outside: an entry, as
    // the shared operations make.
    bool writeObject(const CmObject* object, bool shared) override;
    // Null for a null record, an object of an unknown class or one whose
    // readFrom refused (its bytes are skipped), and after any error.
    CmObject* readObject(const char* expectedClass, bool shared) override;
    // Outside an object: an entry with a text, or with the object's contents
    // alone. Inside one: the text, or the contents.
    bool writeText(const CmText& text) override;
    bool writeContents(const CmObject* object) override;
    bool readText(CmText& text) override;
    bool readContents(CmObject* object) override;

    FStream* getTargetStream() const { return target; }
    const CmArray& getClassTable() const { return classes; }

private:
    enum class Body { object, text, contents };
    struct ReadObject {
        CmObject* object { nullptr };  // null for an object that was skipped
        bool held { false };  // the archive holds a reference to it
        bool reading { false };  // its readFrom runs: it is not handed out
    };

    bool writeEntry(Body body, const CmObject* object, const CmText* text);
    bool writeBody(Body body, const CmObject* object, const CmText* text);
    bool writeHeader(std::int64_t size);
    bool countObject(const CmObject* object);
    bool writeCountedObject(const CmObject* object);
    bool writeTag(const FObjectEntry* entry);
    FClassEntry* classEntryFor(const CmObject* object);
    int indexOf(const CmObject* object) const;

    bool readHeader();
    bool readClassTable(std::int32_t count);
    bool skipOldClassTable(std::int32_t count);
    void skipToEntryEnd();
    CmObject* readReference(const char* expectedClass);
    CmObject* readRecord(std::uint16_t tag, const char* expectedClass);
    CmObject* readInstance(const FClassEntry* entry, std::size_t index, const char* expectedClass);
    bool fail();

    FStream* target { nullptr };
    std::int16_t nextClassId { 0 };
    CmArray classes;  // owns its FClassEntry records
    CmArray objectEntries;  // writing: owns its FObjectEntry records
    std::vector<ReadObject> objectsRead;  // reading, in the order their records stand
    bool counting { false };
    bool inEntry { false };
    int depth { 0 };
    std::int64_t entryStart { 0 };
    std::int32_t entrySize { 0 };
};

#pragma once

// The object archive on a byte stream: every object reference as a null, a
// back-reference to an object written as shared, or a class designation
// followed by the contents' length and the contents. Class names are written
// once and referred to by offset afterwards. Offsets count from the stream
// position where the archive was made.

#include "collect/FArchive.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class FClass;

class FStreamArchive : public FArchive {
public:
    // Tags of class entries; any other negative tag is a class back-reference.
    static constexpr std::int32_t ownClassTag = -1;
    static constexpr std::int32_t ancestorTag = -2;
    static constexpr std::uint32_t classReferenceBit = 0x80000000u;
    // Objects nested deeper than this are not read (a damaged or hostile file
    // must not exhaust the stack); they are skipped with errorBadData.
    static constexpr int maxNestingDepth = 256;

    // Chooses the version written for a class from the object being written
    // (a class whose stored form grows only when its content needs it).
    using VersionChooser = int (*)(const CmObject* object);
    static void setVersionChooser(const FClass* record, VersionChooser chooser);

    FStreamArchive(FStream* stream, bool forWriting);
    // Lets go of the references the archive kept to the shared objects it
    // read (FArchive::discardRead).
    ~FStreamArchive() override;

    bool writeObject(const CmObject* object, bool shared) override;
    CmObject* readObject(const char* expectedClass, bool shared) override;
    bool writeText(const CmText& text) override;
    bool writeContents(const CmObject* object) override;
    bool readText(CmText& text) override;
    bool readContents(CmObject* object) override;
    // Reading: the version recorded in the file; writing: the version written.
    int getClassVersion(const char* className) const override;

    std::int64_t getBase() const { return base; }

private:
    struct ObjectEntry {
        std::int32_t offset { 0 };
        CmObject* object { nullptr };  // null once its readFrom failed
        bool held { false };  // the archive holds a reference to it
        bool reading { false };  // its readFrom runs: it is not handed out
    };
    struct ClassEntry {
        std::int32_t offset { 0 };
        const FClass* record { nullptr };  // null for a class this program does not know
        std::int16_t version { -1 };
    };

    bool offsetHere(std::int32_t& offset);
    bool writeClassDesignation(const FClass* record, const CmObject* object);
    bool writeClassEntry(std::int32_t tag, const FClass* record, const CmObject* object);

    bool readClassEntryAfterTag(std::int32_t offset, ClassEntry& entry);
    bool findClassEntry(std::int32_t offset, ClassEntry& entry) const;
    bool resolveClassEntry(std::int32_t offset, std::int32_t referenceOffset, ClassEntry& entry);
    bool readContentsLength(std::int32_t& length);
    CmObject* readBackReference(std::int32_t offset, const char* expectedClass);
    CmObject* readInstance(const ClassEntry& entry, std::int32_t length, const char* expectedClass, bool shared);
    CmObject* skipContents(std::int64_t contentsStart, std::int32_t length);
    void recordObject(std::int32_t offset, CmObject* object);
    void forgetObject(std::int32_t offset, CmObject* object);
    ObjectEntry* entryOf(std::int32_t offset, const CmObject* object);

    std::int64_t base { 0 };
    int depth { 0 };
    std::vector<ObjectEntry> objects;  // by offset
    std::vector<ClassEntry> classes;  // by offset
    std::unordered_map<const void*, std::int32_t> written;  // objects and class records by address
    std::unordered_map<const FClass*, std::int16_t> writtenVersions;
};

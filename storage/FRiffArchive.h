#pragma once

// The container of project and pool files: a directory of named entries, each
// one object graph in an object archive of its own. A reader scans the whole
// directory first and then loads the entries it wants, by name, in any order.
//
// Each entry is a "ROOT" chunk (its name and the class name of its object)
// followed by an "ARCH" chunk (the archive), inside one form.

#include "collect/CmText.h"
#include "storage/FRiffChunkIO.h"

#include <cstdint>
#include <memory>
#include <vector>

class CmObject;
class FStream;

class FRiffArchive {
public:
    static constexpr std::int32_t rootCode = fourCharCode("ROOT");
    static constexpr std::int32_t archCode = fourCharCode("ARCH");
    // The form type of project and pool files.
    static constexpr std::int32_t projectFormType = fourCharCode("TRVX");

    // Works on the stream from its position 0; never retains or closes it.
    explicit FRiffArchive(FStream* stream) : stream(stream) { }
    FRiffArchive(const FRiffArchive&) = delete;
    FRiffArchive& operator=(const FRiffArchive&) = delete;
    ~FRiffArchive();

    // Appends an entry for writing; the object must stay alive until write.
    bool addObject(const char* name, CmObject* object);
    // Writes the whole container; true when every entry was written.
    bool write(std::int32_t formType);
    // Reads the header and the directory; false for another form type or a
    // directory that does not add up to the form's size.
    bool read(std::int32_t formType);

    int getCount() const { return static_cast<int>(directory.size()); }
    // The first entry of exactly this name (case-sensitive), or -1.
    int indexOf(const char* name) const;
    const char* getNameAt(int index) const;
    const char* getClassNameAt(int index) const;
    // The named entry's object, read on demand; the caller receives a reference.
    // Null before a successful read, for an unknown name, or when the stored
    // object is not of the recorded class.
    CmObject* loadObject(const char* name);

private:
    struct Entry {
        CmText name;
        CmText className;
        CmObject* object { nullptr };  // not retained
        std::int64_t position { 0 };  // where the entry's "ARCH" chunk header starts
    };

    bool writeEntry(const Entry& entry);
    bool readRootChunk(std::int64_t chunkEnd, std::int32_t size);
    bool readCountedName(std::int32_t& budget, CmText& text);

    FStream* stream { nullptr };
    std::unique_ptr<FRiffChunkIO> chunkIO;  // present after write began and after a successful read
    std::vector<Entry> directory;
};

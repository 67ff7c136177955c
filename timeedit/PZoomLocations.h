#pragma once

// The project's stored visible ranges: entry 0 is always "Full", the whole
// range of the editor that uses it; the root makes the list by this class
// name and stores it with the project.

#include "collect/FSharedHolder.h"
#include "engine/MRootMember.h"

#include <cstdint>
#include <vector>

class PZoomLocation;
struct UTranslationRecord;

class PZoomLocations : public MRootMember {
    TARVEX_CLASS(PZoomLocations)

    static UTranslationRecord fullText;

    // Holds the one entry "Full".
    PZoomLocations();
    // Copies of the other's entries.
    PZoomLocations(const PZoomLocations& other);
    ~PZoomLocations() override;

    CmObject* clone() const override { return new PZoomLocations(*this); }
    // An unsigned 32-bit count, then every entry's fields. Reading checks the
    // count against the bytes the stream has left before making any entry;
    // entry 0 is named "Full" whatever name it was stored with.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    int getCount() const { return static_cast<int>(entries.size()); }
    // Null outside the list.
    PZoomLocation* getAt(int index) const;
    // The list retains the entry.
    void append(PZoomLocation* entry);
    // False outside the list.
    bool removeAt(int index);

private:
    std::vector<FSharedHolder<PZoomLocation>> entries;
};

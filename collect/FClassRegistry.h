#pragma once

// The one registry of class records, kept in descending name order; finds
// classes by exact name and creates objects by class name.

#include "collect/FShared.h"

#include <memory>
#include <vector>

class FClass;
class FClassIterator;

class FClassRegistry : public FShared {
    TARVEX_CLASS(FClassRegistry)

    ~FClassRegistry() override;

    // The registry, created by the first registration; null before it.
    static FClassRegistry* getGlobal() { return global; }
    // The registry, created when there is none yet.
    static FClassRegistry& obtainGlobal();

    // The record with exactly this name (case-sensitive), or null.
    static const FClass* findClass(const char* name);
    // A new object of the named class, or null when the class is unknown or
    // has no factory. The caller owns the one reference a new object has.
    static CmObject* newInstance(const char* name);
    // Walks the records that are kinds of the base class, the base included, in
    // registry order. An empty base name matches nothing.
    static std::unique_ptr<FClassIterator> newSubclassIterator(const char* baseName);

    void add(const FClass* record);
    int getCount() const { return static_cast<int>(records.size()); }
    const FClass* at(int index) const { return records[static_cast<std::size_t>(index)]; }

private:
    static FClassRegistry* global;
    std::vector<const FClass*> records;  // not owned: records live in static storage
};

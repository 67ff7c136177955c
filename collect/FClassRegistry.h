#pragma once

// The one registry of class records: a B-tree of order 3 ordered by FClass's
// compare, so the records stand in descending name order. Finds classes by exact
// name and creates objects by class name. It does not own the records.

#include "collect/CmBTree.h"

#include <memory>

class FClass;
class FClassIterator;

class FClassRegistry : public CmBTree {
    TARVEX_CLASS(FClassRegistry)

    static constexpr int registryOrder = 3;

    FClassRegistry() : CmBTree(registryOrder) { }
    FClassRegistry(const FClassRegistry&) = delete;
    FClassRegistry& operator=(const FClassRegistry&) = delete;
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

    CmObject* clone() const override { return nullptr; }

private:
    static FClassRegistry* global;
};

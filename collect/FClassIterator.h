#pragma once

// Iterator over the registered classes that are kinds of one base class, the base
// included, in registry order: a registry iterator that skips the other records.

#include "collect/CmBTreeIterator.h"
#include "collect/CmText.h"
#include "collect/FClass.h"

class FClassRegistry;

class FClassIterator : public CmBTreeIterator {
public:
    FClassIterator(const FClassRegistry* registry, const char* baseName);

    FClass* next() override;
    FClass* previous() override;
    FClass* current() const override;
    void goFirst() override;
    void goLast() override;

private:
    bool matches(const CmObject* record) const;
    void skipForward();
    void skipBackward();

    CmText baseName;  // an own copy: the caller's text may go away
};

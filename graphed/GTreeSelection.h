#pragma once

// The selection of a tree or folder viewer: the selected entries in the order
// they were chosen, seen from outside as the objects they stand for (an entry
// without object stands for itself).

#include "collect/CmDLinkedList.h"
#include "graphed/GSelection.h"

#include <vector>

class GTreeEntry;

class GTreeSelection : public GSelection {
    TARVEX_CLASS(GTreeSelection)

    GTreeSelection() = default;
    explicit GTreeSelection(UView* owner) : GSelection(owner) { }

    // False, and nobody told, for null or an entry selected already.
    bool add(CmObject* entry) override;
    bool removeAt(const CmIterator* iterator) override;
    // By identity of the entry.
    bool removeObject(const CmObject* entry) override;
    void removeAll() override;
    // A selected entry, or the object of one.
    bool containsEqual(const CmObject* probe) const override;
    // The entries' objects (or the entries without one) in selection order.
    std::unique_ptr<CmIterator> createIterator() const override;
    int getKind() const override { return listKind; }

    // The entries themselves, in selection order.
    const std::vector<GTreeEntry*>& getEntries() const { return entries; }
    bool containsEntry(const GTreeEntry* entry) const;
    // Null when empty.
    GTreeEntry* firstEntry() const { return entries.empty() ? nullptr : entries.front(); }
    GTreeEntry* lastEntry() const { return entries.empty() ? nullptr : entries.back(); }

private:
    void noteChange();

    std::vector<GTreeEntry*> entries;
};

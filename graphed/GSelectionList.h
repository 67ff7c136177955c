#pragma once

// A selection that keeps the chosen objects in a list, each once; it holds
// plain pointers: whoever takes an object out of the model takes it out of
// the selections too.

#include "collect/CmDLinkedList.h"
#include "collect/CmIterator.h"
#include "graphed/GSelection.h"

class GSelectionList : public GSelection {
    TARVEX_CLASS(GSelectionList)

    GSelectionList() = default;
    explicit GSelectionList(UView* owner) : GSelection(owner) { }

    // False, and nobody told, when an equal object is selected already.
    bool add(CmObject* object) override;
    bool removeAt(const CmIterator* iterator) override;
    bool removeObject(const CmObject* object) override;
    void removeAll() override;
    bool containsEqual(const CmObject* probe) const override { return items.containsEqual(probe); }
    std::unique_ptr<CmIterator> createIterator() const override { return items.createIterator(); }
    int getKind() const override { return listKind; }

private:
    void noteChange();

    CmDLinkedList items;
};

#pragma once

// A choice from a list of texts: the value is the index of the chosen item,
// -1 for none. The range is 0..count-1 while items exist, -1..-1 without.

#include "collect/CmText.h"
#include "gui/values/UIntValue.h"

#include <vector>

class UStringListValue : public UIntValue {
    TARVEX_CLASS(UStringListValue)

    // No items, no choice.
    UStringListValue();
    // Adds each text of the null-terminated list; the first one is chosen.
    explicit UStringListValue(const char* const* texts);
    UStringListValue(const UStringListValue& other) = default;

    CmObject* clone() const override { return new UStringListValue(*this); }

    // The chosen item's text; empty without a choice.
    void toString(CmText& out) const override;
    // Chooses the first item with that text (no client); an unknown text changes nothing.
    void fromString(const char* text) override;

    // Each widens the range to the items and notifies.
    virtual void addItem(const char* text);
    // Before the first item that sorts after the text (equal ones stay before it).
    virtual void insertItemSorted(const char* text);
    // Until the first null entry.
    virtual void addItems(const char* const* texts);
    // False for an index outside the items; notifies when the text differs.
    virtual bool setItem(int index, const char* text);
    // Leaves value and range at -1.
    virtual void removeAllItems();

    int getItemCount() const { return static_cast<int>(items.size()); }
    // Null outside the items.
    const CmText* getItemAt(int index) const;

private:
    // The range follows the items, then the dependents hear of it.
    void itemsChanged();

    std::vector<CmText> items;
};

#pragma once

// A position in the entry array of a tempo track, for walking the map and
// for the edits that work at a cursor. It stays valid while the entries it
// walks are not edited by another thread (hold an accessor).

#include "transport/TTempoEntryArray.h"

class TTempoEntryCursor {
public:
    TTempoEntryCursor() = default;
    explicit TTempoEntryCursor(const TTempoEntryArray* entries) : entries(entries) { }

    // Outside the array.
    bool isDone() const { return entries == nullptr || !entries->contains(index); }
    // The entry under the cursor, then one step forward; null when done.
    const TTempoEntry* next();
    // The entry under the cursor, then one step back; null when done.
    const TTempoEntry* previous();
    const TTempoEntry* current() const { return isDone() ? nullptr : &entries->at(index); }
    void first() { index = 0; }
    void last() { index = entries ? entries->getCount() - 1 : -1; }

    int getIndex() const { return index; }
    void setIndex(int newIndex) { index = newIndex; }

private:
    const TTempoEntryArray* entries { nullptr };
    int index { 0 };
};

#pragma once

// The tempo entries of a track, sorted by position, held by value. Any index
// outside the array answers the null entry (120 BPM at tick 0, kStep), so a
// segment that starts at the last entry runs on at its tempo.

#include "transport/TTempoEntry.h"

#include <vector>

class TTempoEntryArray {
public:
    static const TTempoEntry nullEntry;

    int getCount() const { return static_cast<int>(entries.size()); }
    bool isEmpty() const { return entries.empty(); }
    bool contains(int index) const { return index >= 0 && index < getCount(); }
    const TTempoEntry& at(int index) const { return contains(index) ? entries[index] : nullEntry; }
    // The entry to change in place; null outside the array.
    TTempoEntry* entryAt(int index) { return contains(index) ? &entries[index] : nullptr; }

    // The index of the entry that starts the segment holding the position:
    // the last one at or before it (the first for positions before it; 0
    // for fewer than two entries).
    int segmentAtTicks(double ticks) const;
    int segmentAtSeconds(double seconds) const;
    // The index of the entry exactly at the position, or -1.
    int indexOfTicks(double ticks) const;

    // Inserts after the entries at the same position; its index, or -1 when
    // the array cannot grow (nothing changes then).
    int insertSorted(const TTempoEntry& entry);
    void removeAt(int index);
    void removeAll() { entries.clear(); }

private:
    std::vector<TTempoEntry> entries;
};

#pragma once

// The assignments of one control in a bank, at most one per layer, and the
// one the last layer lookup found.

#include "remote/PUniDescription.h"

#include <memory>
#include <vector>

class PUniCmArray {
public:
    PUniCmArray() = default;
    PUniCmArray(const PUniCmArray&) = delete;
    PUniCmArray& operator=(const PUniCmArray&) = delete;

    // Layer -1: the current entry, else the first. Another layer: the entry
    // of that layer, which becomes current; none leaves the current one.
    PUniDescription* find(std::int32_t layer);
    void append(PUniDescription* entry) { entries.emplace_back(entry); }
    // The current (or first) entry gives way to the new one; an empty list appends it.
    void replace(PUniDescription* entry);

    int count() const { return static_cast<int>(entries.size()); }
    PUniDescription* at(int index) const { return entries[index].get(); }

private:
    std::vector<std::unique_ptr<PUniDescription>> entries;
    // Not owned: one of entries, or null.
    PUniDescription* current { nullptr };
};

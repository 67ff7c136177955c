#pragma once

// A list of named regions, each three integers and a text, for callers that
// gather regions outside any file.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <cstdint>
#include <vector>

class AudioRegionList : public CmObject {
    TARVEX_CLASS(AudioRegionList)

    struct Entry {
        std::int32_t values[3] {};
        CmText name;
    };

    AudioRegionList() = default;

    CmObject* clone() const override { return new AudioRegionList(*this); }

    int getCount() const { return static_cast<int>(entries.size()); }
    // Null out of range.
    const Entry* at(int index) const;
    void add(const Entry& entry) { entries.push_back(entry); }
    void removeAll() { entries.clear(); }

private:
    std::vector<Entry> entries;
};

#include "automation/MAutoParamTable.h"

#include <algorithm>

namespace {

bool tagBelow(const MAutoParamEntry& entry, std::int32_t tag) {
    return entry.tag < tag;
}

}  // namespace

void MAutoParamTable::insert(const MAutoParamEntry& entry) {
    if (entries.size() == entries.capacity()) entries.reserve(entries.size() + growth);
    auto place = std::upper_bound(entries.begin(), entries.end(), entry.tag,
                                  [](std::int32_t tag, const MAutoParamEntry& e) { return tag < e.tag; });
    entries.insert(place, entry);
}

int MAutoParamTable::find(std::int32_t tag) const {
    auto first = std::lower_bound(entries.begin(), entries.end(), tag, tagBelow);
    return first != entries.end() && first->tag == tag ? static_cast<int>(first - entries.begin()) : -1;
}

bool MAutoParamTable::remove(std::int32_t tag) {
    const int index = find(tag);
    if (index < 0) return false;
    entries.erase(entries.begin() + index);
    return true;
}

MAutoParamEntry* MAutoParamTable::entryOf(std::int32_t tag) {
    const int index = find(tag);
    return index < 0 ? nullptr : &entries[index];
}

const MAutoParamEntry* MAutoParamTable::entryOf(std::int32_t tag) const {
    const int index = find(tag);
    return index < 0 ? nullptr : &entries[index];
}

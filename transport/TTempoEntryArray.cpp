#include "transport/TTempoEntryArray.h"

#include <algorithm>
#include <new>

const TTempoEntry TTempoEntryArray::nullEntry {};

namespace {

template <class Position>
int segmentAt(const std::vector<TTempoEntry>& entries, double value, Position position) {
    const int count = static_cast<int>(entries.size());
    if (count < 2) return 0;
    if (value >= position(entries.back())) return count - 1;
    auto after = std::upper_bound(entries.begin(), entries.end(), value,
                                  [&](double v, const TTempoEntry& entry) { return v < position(entry); });
    return after == entries.begin() ? 0 : static_cast<int>(after - entries.begin()) - 1;
}

}  // namespace

int TTempoEntryArray::segmentAtTicks(double ticks) const {
    return segmentAt(entries, ticks, [](const TTempoEntry& entry) { return entry.ppq; });
}

int TTempoEntryArray::segmentAtSeconds(double seconds) const {
    return segmentAt(entries, seconds, [](const TTempoEntry& entry) { return entry.time; });
}

int TTempoEntryArray::indexOfTicks(double ticks) const {
    const int index = segmentAtTicks(ticks);
    return contains(index) && entries[index].ppq == ticks ? index : -1;
}

int TTempoEntryArray::insertSorted(const TTempoEntry& entry) {
    auto after = std::upper_bound(entries.begin(), entries.end(), entry,
                                  [](const TTempoEntry& a, const TTempoEntry& b) { return a.compare(b) < 0; });
    const auto index = after - entries.begin();
    try {
        entries.insert(after, entry);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<int>(index);
}

void TTempoEntryArray::removeAt(int index) {
    if (contains(index)) entries.erase(entries.begin() + index);
}

#pragma once

// The one order in which the event viewers, the track lanes and the sorted event arrays
// stack the events of a node that share a place: later entries are drawn over earlier ones
// and are hit first.

#include <algorithm>
#include <vector>

class MEvent;

namespace MEventDrawOrder {

// Vertical value (an audio event's level), then priority (its number), then start (all in
// the node's own terms).
bool isBelow(const MEvent* a, const MEvent* b);
// Sorts stably, so events equal in all three keep the node's order.
void sort(std::vector<MEvent*>& events);
// The same for entries that carry their event with what was worked out for it.
template <class Entry, class EventOf>
void sort(std::vector<Entry>& entries, EventOf eventOf) {
    const auto below = [&eventOf](const Entry& a, const Entry& b) { return isBelow(eventOf(a), eventOf(b)); };
    if (std::is_sorted(entries.begin(), entries.end(), below)) return;
    std::stable_sort(entries.begin(), entries.end(), below);
}

}  // namespace MEventDrawOrder

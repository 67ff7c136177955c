#include "timeedit/MEventDrawOrder.h"

#include "engine/MEvent.h"

#include <algorithm>

namespace MEventDrawOrder {

bool isBelow(const MEvent* a, const MEvent* b) {
    if (a->getVertical() != b->getVertical()) return a->getVertical() < b->getVertical();
    if (a->getPriority() != b->getPriority()) return a->getPriority() < b->getPriority();
    return a->getStart() < b->getStart();
}

// A lane hands its events over in start order, mostly in drawing order already; one pass
// that finds them so leaves them as the stable sort would, without its buffer and merges.
void sort(std::vector<MEvent*>& events) {
    if (std::is_sorted(events.begin(), events.end(), isBelow)) return;
    std::stable_sort(events.begin(), events.end(), isBelow);
}

}  // namespace MEventDrawOrder

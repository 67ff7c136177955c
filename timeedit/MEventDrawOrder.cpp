#include "timeedit/MEventDrawOrder.h"

#include "engine/MEvent.h"

#include <algorithm>

namespace MEventDrawOrder {

bool isBelow(const MEvent* a, const MEvent* b) {
    if (a->getVertical() != b->getVertical()) return a->getVertical() < b->getVertical();
    if (a->getPriority() != b->getPriority()) return a->getPriority() < b->getPriority();
    return a->getStart() < b->getStart();
}

void sort(std::vector<MEvent*>& events) {
    std::stable_sort(events.begin(), events.end(), isBelow);
}

}  // namespace MEventDrawOrder

#include "engine/MAccessor.h"

#include "collect/FClass.h"
#include "engine/MEvent.h"
#include "engine/MEventFilter.h"

TARVEX_DEFINE_CLASS(MAccessor, FShared, 0)

bool MAccessor::accepts(const MEvent* event) const {
    return filter == nullptr || filter->accept(event);
}

void MAccessor::setFilter(MEventFilter* newFilter) {
    filter = newFilter;
    first();
}

void MAccessor::seekFirstStartingFrom(double time) {
    first();
    while (!isDone() && current()->getStart() < time) next();
}

void MAccessor::seekTime(double time) {
    if (isDone()) first();
    if (isDone()) return;
    if (current()->getStart() == time) return;
    if (time < current()->getStart()) {
        while (!isDone() && time < current()->getStart()) previous();
        return;
    }
    for (;;) {
        next();
        if (isDone()) return;
        const double start = current()->getStart();
        if (start == time) return;
        if (start > time) {
            previous();
            return;
        }
    }
}

MEvent* MAccessor::findNearest(double time) {
    MEvent* before = nullptr;
    MEvent* after = nullptr;
    for (first(); !isDone();) {
        MEvent* event = next();
        const double start = event->getStart();
        if (start == time) return event;
        if (start > time) {
            after = event;
            break;
        }
        before = event;
    }
    if (!before) return after;
    if (!after) return before;
    return time - before->getStart() <= after->getStart() - time ? before : after;
}

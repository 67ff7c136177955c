#include "engine/MOverlapResolver.h"

#include "devices/PEvent.h"

#include <algorithm>
#include <utility>

namespace {

// Room the stack of covered items grows by.
constexpr std::size_t coveredGrowth { 10 };

}  // namespace

MOverlapResolver::~MOverlapResolver() {
    clear();
}

void MOverlapResolver::clear() {
    for (PEvent* item : covered) item->release();
    covered.clear();
    if (lookahead) lookahead->release();
    lookahead = nullptr;
    if (last) last->release();
    last = nullptr;
    position = 0.0;
}

PEvent* MOverlapResolver::pull() {
    PEvent* item = source->nextAfter(last);
    if (!item) return nullptr;
    // The source continues from the item last taken, so the resolver keeps it alive.
    item->retain();
    if (last) last->release();
    last = item;
    return item;
}

bool MOverlapResolver::wins(const PEvent* challenger, const PEvent* holder) const {
    return priorityOf(challenger) >= priorityOf(holder);
}

PEvent* MOverlapResolver::takeCovered(double& resume) {
    while (!covered.empty()) {
        PEvent* item = covered.back();
        covered.pop_back();
        if (item->getEnd() > position) {
            resume = std::max(0.0, position - item->getStart());
            return item;
        }
        item->release();
    }
    return nullptr;
}

double MOverlapResolver::segmentEnd(PEvent* item, bool& keptOnStack) {
    double end = item->getEnd();
    keptOnStack = false;
    for (;;) {
        PEvent* next = lookahead ? std::exchange(lookahead, nullptr) : pull();
        if (!next) return end;
        if (next->getStart() >= end) {
            lookahead = next;
            return end;
        }
        if (wins(next, item)) {
            if (item->getEnd() > next->getEnd()) {
                if (covered.capacity() == covered.size()) covered.reserve(covered.size() + coveredGrowth);
                covered.push_back(item);
                keptOnStack = true;
            }
            lookahead = next;
            return next->getStart();
        }
        if (next->getEnd() > item->getEnd())
            covered.push_back(next);
        else
            next->release();
    }
}

PEvent* MOverlapResolver::nextSegment() {
    for (;;) {
        if (!lookahead) lookahead = pull();
        double resume = 0.0;
        PEvent* item = nullptr;
        if (covered.empty() || (lookahead && lookahead->getStart() <= position))
            item = std::exchange(lookahead, nullptr);
        else if (!(item = takeCovered(resume)))
            item = std::exchange(lookahead, nullptr);
        if (!item) return nullptr;
        bool keptOnStack = false;
        const double end = segmentEnd(item, keptOnStack);
        PEvent* segment = nullptr;
        if (item->getStart() + resume < end) {
            segment = createSegment(item);
            segment->setStart(item->getStart() + resume);
            segment->setOffset(item->getOffset() + resume);
            segment->setEnd(end);
            segment->setTarget(item->getTarget());
            position = end;
        }
        if (!keptOnStack) item->release();
        if (segment) return segment;
    }
}

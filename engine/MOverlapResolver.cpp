#include "engine/MOverlapResolver.h"

#include "devices/PEvent.h"

#include <algorithm>
#include <utility>

MOverlapResolver::~MOverlapResolver() {
    clear();
}

void MOverlapResolver::clear() {
    for (PEvent* item : begun) item->release();
    begun.clear();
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

PEvent* MOverlapResolver::peek() {
    if (!lookahead) lookahead = pull();
    return lookahead;
}

bool MOverlapResolver::wins(const PEvent* challenger, const PEvent* holder) const {
    return priorityOf(challenger) >= priorityOf(holder);
}

// An item of no length (or no valid span) is never heard.
void MOverlapResolver::admit(PEvent* item) {
    if (item->getEnd() > position)
        begun.push_back(item);
    else
        item->release();
}

void MOverlapResolver::admitBegun() {
    for (PEvent* next = peek(); next && next->getStart() <= position; next = peek()) admit(takeLookahead());
}

void MOverlapResolver::dropEnded() {
    std::erase_if(begun, [this](PEvent* item) {
        if (item->getEnd() > position) return false;
        item->release();
        return true;
    });
}

// Later items come later in the list, so on equal priorities the later one wins.
PEvent* MOverlapResolver::heard() const {
    PEvent* best = nullptr;
    for (PEvent* item : begun)
        if (!best || wins(item, best)) best = item;
    return best;
}

// Every begun item ends after the position and every item still to come that
// could cut the segment begins after it, so the segment is never empty. An
// item of no length is never heard, so it cuts nothing.
double MOverlapResolver::segmentEnd(const PEvent* item) {
    const double end = item->getEnd();
    for (PEvent* next = peek(); next && next->getStart() < end; next = peek()) {
        const bool heardLater = next->getStart() > position && next->getEnd() > next->getStart();
        if (heardLater && wins(next, item)) return next->getStart();
        admit(takeLookahead());
    }
    return end;
}

// With nothing begun the walk jumps to the next item; each turn of the loop
// takes at least one item from the source, so it ends with the source.
PEvent* MOverlapResolver::nextSegment() {
    dropEnded();
    while (begun.empty()) {
        PEvent* next = takeLookahead();
        if (!next) next = pull();
        if (!next) return nullptr;
        position = next->getStart();
        admit(next);
        admitBegun();
    }
    admitBegun();
    PEvent* item = heard();
    const double end = segmentEnd(item);
    PEvent* segment = createSegment(item);
    segment->setStart(position);
    segment->setOffset(item->getOffset() + (position - item->getStart()));
    segment->setEnd(end);
    segment->setTarget(item->getTarget());
    position = end;
    return segment;
}

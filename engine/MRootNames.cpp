// The project root's naming of events, numbering of tracks and the end of its content.

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MEventFilter.h"
#include "engine/MRoot.h"
#include "engine/MTrack.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Track flag of a level whose events are points without extent.
constexpr std::uint32_t pointEventsFlag { 0x2 };

class SameClassFilter : public MEventFilter {
public:
    explicit SameClassFilter(const FClass* wanted) : wanted(wanted) { }
    bool accept(const MEvent* event) override { return event->getClass() == wanted; }

private:
    const FClass* wanted { nullptr };
};

class TrackFilter : public MEventFilter {
public:
    bool accept(const MEvent* event) override { return event->isTrack(); }
};

std::string nameOf(const MEvent* event) {
    const CmText* name = event->getName();
    return name ? std::string(name->getChars()) : std::string();
}

std::string formName(const std::string& base, int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", number);
    return base + " " + buffer;
}

// The end of the content of the holder's node, its events seen in the context.
double contentEndOf(const MEvent* holder, const MContext& context) {
    FSharedHolder<MAccessor> accessor(holder->createAccessor(MAccessor::unlockedMode));
    if (!accessor) return 0.0;
    accessor->last();
    if (accessor->isDone()) return 0.0;
    MEvent* last = accessor->current();
    if (!last->isTrack())
        return (context.getTrackFlags() & pointEventsFlag) ? context.getStart(last) : context.getEnd(last);
    double end = 0.0;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        const MContext child(&context, event);
        end = std::max(end, contentEndOf(event, child));
    }
    return end;
}

}  // namespace

void MRoot::makeUniqueName(MEvent* event) {
    if (!event) return;
    SameClassFilter filter(event->getClass());
    std::vector<MEvent*> same;
    collectMatching(filter, same, true);
    const std::string base = nameOf(event);
    int number = static_cast<int>(same.size()) + 1;
    std::string name = formName(base, number);
    for (bool taken = true; taken;) {
        taken = false;
        for (const MEvent* other : same) {
            if (nameOf(other) != name) continue;
            ++number;
            taken = true;
        }
        if (taken) name = formName(base, number);
    }
    event->setName(name.c_str());
}

void MRoot::numberTracks() {
    TrackFilter filter;
    std::vector<MEvent*> tracks;
    collectMatching(filter, tracks, true);
    int number = 0;
    for (MEvent* track : tracks) setTrackNumber(track, ++number);
}

void MRoot::setTrackNumber(MEvent* trackEvent, int number) {
    if (MTrack* track = trackEvent->getTrack()) track->setNumber(number);
}

double MRoot::getContentEnd() {
    const MContext rootContext(this);
    const MContext context(&rootContext, this);
    return contentEndOf(this, context);
}

void MRoot::extendLengthToContent() {
    const double end = getContentEnd();
    if (getLength() < end) setLength(end + lengthReserve);
}

void MRoot::followContentEnd() {
    // Read before the walk: a change made while it runs brings another.
    const std::uint64_t seen = contentChanges.load(std::memory_order_acquire);
    if (seen == lengthFollowedAt) return;
    lengthFollowedAt = seen;
    extendLengthToContent();
}

#include "audio/MTakeLayout.h"

#include "audio/MAudioClipAccessor.h"
#include "audio/MAudioEvent.h"
#include "audio/MRecordSettings.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MInsertCommand.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "transport/TGTransport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int MTakeLayout::Cycle::lapsOf(double time) const {
    if (!active) return 0;
    return std::max(0, static_cast<int>(std::trunc((time - left) / length)));
}

double MTakeLayout::Cycle::reduce(double time) const {
    return time - lapsOf(time) * length;
}

MTakeLayout::Cycle MTakeLayout::currentCycle() {
    Cycle cycle;
    const TGTransport* transport = TGTransport::get();
    if (!transport || !transport->isCycleActive()) return cycle;
    cycle.left = transport->getLeftLocator().getValueIn(TTimeDomain::secondsDomain);
    cycle.right = transport->getRightLocator().getValueIn(TTimeDomain::secondsDomain);
    cycle.length = cycle.right - cycle.left;
    // The lap arithmetic divides by the length.
    cycle.active = cycle.length > 0.0;
    return cycle;
}

std::string MTakeLayout::takeName(int number) {
    char text[32];
    std::snprintf(text, sizeof text, takeFormat, number);
    return text;
}

MTakeLayout::MTakeLayout(MContext* context, MListNode* node, PAudioClip* clip, MMacroCommand* macro, double fileStart,
                         double songStart)
    : context(context), node(node), clip(clip), macro(macro), fileStart(fileStart), songStart(songStart) {
}

MAudioEvent* MTakeLayout::place(MAudioEvent* event, double b, double c, const Cycle& given, int mode) {
    cycle = given;
    last = event;
    if (!cycle.active || b >= cycle.right || c <= cycle.right) {
        put(event, b, b - fileStart, c, nullptr);
        return last;
    }
    node->extendRange(cycle.left, cycle.right, true);
    const double length = cycle.length;
    double total = c - b;
    double position = 0.0;
    int named = 0;
    MAudioEvent* reused = event;
    if (b < cycle.left) {
        put(event, b, b - fileStart, cycle.left, "");
        total -= cycle.left - b;
        position = cycle.left - fileStart;
        reused = nullptr;
    } else if (b > cycle.left) {
        const double pre = cycle.right - b;
        total -= pre;
        position = cycle.right - fileStart;
        if (total < length) {
            put(event, b, b - fileStart, cycle.right, "");
            if (total > 0.0) insertNew(cycle.left, position, total, "");
            return last;
        }
        if (mode != MRecordSettings::createRegions && b - cycle.left < firstLapTolerance) {
            put(event, b, b - fileStart, cycle.right, takeName(1).c_str());
            named = 1;
            reused = nullptr;
            if (mode == MRecordSettings::createEventsAndRegions)
                addRegion(takeName(1), b - fileStart, pre, b + songStart);
        }
    }
    if (mode == MRecordSettings::createRegions) return placeRegions(reused, total, position, named);
    return placeEvents(reused, total, position, named, mode == MRecordSettings::createEventsAndRegions);
}

// One region per complete lap, and one event playing the last of them.
MAudioEvent* MTakeLayout::placeRegions(MAudioEvent* reused, double total, double position, int named) {
    if (total <= 0.0) return last;
    const int laps = static_cast<int>(std::trunc(total / cycle.length));
    if (laps >= 2) {
        for (int take = named + 1; take <= laps; ++take, position += cycle.length)
            addRegion(takeName(take), position, cycle.length, cycle.left + songStart);
        position -= cycle.length;
    }
    const std::string name = laps >= 2 ? takeName(laps) : std::string();
    const double length = std::min(cycle.length, total);
    if (reused)
        put(reused, cycle.left, position, cycle.left + length, name.c_str());
    else
        insertNew(cycle.left, position, length, name.c_str());
    return last;
}

// One event per lap stacked at the left locator, the later on top; a last lap shorter
// than most of the cycle is dropped.
MAudioEvent* MTakeLayout::placeEvents(MAudioEvent* reused, double total, double position, int named, bool withRegions) {
    while (total > 0.0) {
        const double length = std::min(cycle.length, total);
        const std::string name = takeName(named + 1);
        if (reused) {
            put(reused, cycle.left, position, cycle.left + length, name.c_str());
            reused = nullptr;
        } else {
            insertNew(cycle.left, position, length, name.c_str());
        }
        ++named;
        if (withRegions) addRegion(name, position, cycle.length, cycle.left + songStart);
        position += length;
        total -= length;
        if (total < lastLapShare * cycle.length) break;
    }
    if (named == 1) last->setDescription("");
    return last;
}

void MTakeLayout::put(MAudioEvent* event, double start, double offset, double end, const char* name) {
    const bool inNode = node->removeEvent(event);
    context->setStart(event, start);
    context->setOffset(event, offset);
    context->setEnd(event, end);
    if (name) event->setDescription(name);
    if (inNode) node->insertEvent(event);
    node->extendRangeByEvent(event, true);
    last = event;
}

MAudioEvent* MTakeLayout::insertNew(double start, double offset, double length, const char* name) {
    auto* event = new MAudioEvent(clip);
    context->setStart(event, start);
    context->setOffset(event, offset);
    context->setLength(event, length);
    event->setDescription(name);
    event->setNumber(node->nextPriority());
    event->setSelected(true);
    auto* insert = new MInsertCommand(event, node);
    insert->execute();
    if (macro)
        macro->append(insert);
    else
        insert->release();
    node->extendRangeByEvent(event, true);
    last = event;
    return event;
}

// Regions count frames of the clip; their time is where the lap lies in the song.
void MTakeLayout::addRegion(const std::string& name, double position, double length, double time) {
    const double rate = clip->getSampleRate();
    auto* region = new MRegionMarker(name.c_str());
    region->setStart(std::round(position * rate));
    region->setLength(std::round(length * rate));
    region->setOriginTime(time);
    MAudioClipAccessor accessor(clip, MAccessor::writeMode);
    accessor.insert(region);
}

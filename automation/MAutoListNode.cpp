#include "automation/MAutoListNode.h"

#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "collect/FClass.h"
#include "engine/MEventList.h"

#include <algorithm>
#include <utility>

TARVEX_DEFINE_CLASS(MAutoListNode, MListNode, 0)

bool MAutoListNode::hasTag(std::int32_t tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void MAutoListNode::addTag(std::int32_t tag) {
    if (hasTag(tag)) return;
    if (tags.size() == tags.capacity()) tags.reserve(tags.size() + tagGrowth);
    tags.push_back(tag);
}

void MAutoListNode::extendRangeByEvent(const MEvent* event, bool mark) {
    if (event && event->isKindOf("MParamEvent")) addTag(static_cast<const MParamEvent*>(event)->getTag());
    MListNode::extendRangeByEvent(event, mark);
}

void MAutoListNode::changeDone() {
    tags.clear();
    MListNode::changeDone();
    for (const MEvent* event = getEvents().firstEvent(); event; event = MEventList::following(event))
        if (event->isKindOf("MParamEvent")) addTag(static_cast<const MParamEvent*>(event)->getTag());
}

void MAutoListNode::syncTrack() {
    MEvent* referrer = getFirstReferrer();
    if (tags.empty() || !referrer || !referrer->isKindOf("MAutomationTrackEvent")) return;
    auto* track = static_cast<MAutomationTrack*>(referrer->getTrack());
    if (!track) return;
    std::vector<std::int32_t> without = tags;
    std::vector<std::pair<std::int32_t, float>> firsts;
    for (const MEvent* event = getEvents().firstEvent(); event && !without.empty();
         event = MEventList::following(event)) {
        if (!event->isKindOf("MParamEvent")) continue;
        const auto* point = static_cast<const MParamEvent*>(event);
        const auto found = std::find(without.begin(), without.end(), point->getTag());
        if (found == without.end()) continue;
        firsts.emplace_back(point->getTag(), point->getValue());
        without.erase(found);
    }
    for (const auto& [tag, value] : firsts) {
        track->setParameterHasData(tag, true);
        track->setParameterValue(tag, value);
    }
    for (std::int32_t tag : without) track->setParameterHasData(tag, false);
}

MParamEvent* MAutoListNode::interpolateAt(const MParamEvent& point, MParamEvent* reusable) {
    const MParamEvent* found = nullptr;
    for (const MEvent* event = getEvents().firstEvent(); event && !found; event = MEventList::following(event)) {
        if (!event->isKindOf("MParamEvent")) continue;
        const auto* candidate = static_cast<const MParamEvent*>(event);
        if (candidate->getTag() == point.getTag() && candidate->getStart() > point.getStart()) found = candidate;
    }
    if (!found) return nullptr;
    // Without an earlier point the curve stands at the found point's value from 0.
    const MParamEvent* previous = found->previousSameTag();
    const double fromTime = previous ? previous->getStart() : 0.0;
    const float fromValue = previous ? previous->getValue() : found->getValue();
    extendRange(fromTime, found->getStart(), true);
    const double span = found->getStart() - fromTime;
    float value = reusable ? reusable->getValue() : found->getValue();
    if (span > 0)
        value = static_cast<float>(fromValue + (point.getStart() - fromTime) * (found->getValue() - fromValue) / span);
    MParamEvent* result = reusable ? reusable : new MParamEvent;
    result->setTag(point.getTag());
    result->setStart(point.getStart());
    result->setValue(value);
    return result;
}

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

// Edits of the selected events in place: "Delete", and the splits at the
// song position, at the locators and at two positions.

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MContext.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>

namespace {

UTranslationRecord splitAtCursorName { "Split at Cursor" };
UTranslationRecord splitLoopName { "Split Loop" };
// A piece of a split group alone forms no group.
constexpr std::size_t leastRegrouped { 2 };

}  // namespace

// The lanes whose tracks may be edited.
bool PTrackViewList::isEditableLane(PTrackView* lane) const {
    return lane && lane->getContext() && lane->getTrack() && !lane->getTrack()->isLocked();
}

int PTrackViewList::deleteEvents(GAction* action, bool query) {
    GSelection* selection = getSelection();
    if (!selection || lanes.empty()) return -1;
    if (action->getObjectAttribute("Object")) return deleteOneEvent(action, query);
    if (query && selection->getCount() == 0) return -1;
    MEditContext* context = getContext();
    MCommandBatch batch(context ? context->getRoot() : nullptr, nullptr, snapper && snapper->isShuffle());
    for (PTrackView* lane : lanes) {
        if (!isEditableLane(lane)) continue;
        for (MEvent* event : lane->laneEvents())
            if (event->isSelected()) batch.removeEvent(event, lane->getContext(), false);
        if (query && !batch.isEmpty()) return 1;
    }
    if (query) return -1;
    batch.performWithAction(action, getTranslatedString(&deleteName));
    return 1;
}

// The erase tool's one event: the removal goes into the action, which the tool performs.
int PTrackViewList::deleteOneEvent(GAction* action, bool query) {
    if (query) return -1;
    auto* event = dynamic_cast<MEvent*>(action->getObjectAttribute("Object"));
    if (!event || !MCommandBatch::mayRemove(event, false)) return 1;
    if (GSelection* selection = getSelection()) selection->removeObject(event);
    PTrackView* lane = findTrackViewOfEvent(event);
    if (!lane || !lane->getContext()) return 1;
    if (!lane->getTrack() || lane->getTrack()->isLocked()) return -1;
    MEditContext* context = getContext();
    MCommandBatch batch(context ? context->getRoot() : nullptr, nullptr, snapper && snapper->isShuffle());
    batch.removeEvent(event, lane->getContext(), false);
    batch.fillAction(action, getTranslatedString(&deleteName));
    return 1;
}

int PTrackViewList::splitAtCursor(GAction* action, bool query) {
    if (lanes.empty()) return -1;
    TransportDevice* device = TransportDevice::get();
    const double cursor = device ? device->getPosition().getValue() : 0.0;
    return splitAtPositions(cursor, cursor, -1, -1, action, query, getTranslatedString(&splitAtCursorName), true);
}

int PTrackViewList::splitLoop(GAction* action, bool query) {
    TransportDevice* device = TransportDevice::get();
    if (lanes.empty() || !device) return -1;
    const double left = device->getLeftLocator().getValue();
    const double right = device->getRightLocator().getValue();
    if (left > right) return -1;
    return splitAtPositions(left, right, -1, -1, action, query, getTranslatedString(&splitLoopName), true);
}

// Splits the events of the lanes from first to last (-1, -1: all) that
// cross either position; with selectedFirst only selected ones, unless none
// of those crosses.
int PTrackViewList::splitAtPositions(double first, double second, int firstLane, int lastLane, GAction* action,
                                     bool query, const char* name, bool selectedFirst) {
    if (lanes.empty()) return -1;
    if (firstLane < 0 && lastLane < 0) {
        firstLane = 0;
        lastLane = countLanes() - 1;
    }
    std::vector<PTrackView*> walked;
    for (int index = std::max(0, firstLane); index <= lastLane && index < countLanes(); ++index) {
        PTrackView* lane = laneAt(index);
        if (isEditableLane(lane) && !(lane->getTrack()->getTrackFlags() & overwriteTrackFlag)) walked.push_back(lane);
    }
    bool crossing = false;
    for (PTrackView* lane : walked) {
        const bool points = isPointTrack(lane->getTrack());
        for (MEvent* event : lane->laneEvents()) {
            if (event->hasFlag(MEvent::lockedForOthersFlag)) continue;
            const double start = lane->eventStart(event);
            const double end = points ? start : lane->eventEnd(event);
            if (start >= second && start >= first) break;
            if (query && end >= first) return 1;
            if ((start < first && first < end) || (start < second && second < end)) crossing = true;
        }
    }
    if (query) return -1;
    MEditContext* context = getContext();
    MCommandBatch batch(context ? context->getRoot() : nullptr, nullptr, false);
    const bool onlySelected = selectedFirst && getSelection() && getSelection()->getCount() > 0;
    splitLanes(batch, walked, first, second, onlySelected);
    if (onlySelected && batch.isEmpty() && crossing) splitLanes(batch, walked, first, second, false);
    batch.performWithAction(action, name);
    return 1;
}

// Grouped events that cross a position bring their whole group into the split, once per
// group, and leave it regrouped as the split tool does; the others split where they cross.
void PTrackViewList::splitLanes(MCommandBatch& batch, const std::vector<PTrackView*>& walked, double first,
                                double second, bool onlySelected) {
    MRoot* root = getContext() ? getContext()->getRoot() : nullptr;
    std::vector<MEvent*> splitGroups;
    for (PTrackView* lane : walked) {
        const bool points = isPointTrack(lane->getTrack());
        std::vector<MEvent*> events;
        for (MEvent* event : lane->laneEvents()) {
            if (onlySelected && !event->isSelected()) continue;
            MEvent* group =
                root && event->hasFlag(MEvent::inVirtualGroupFlag) ? root->findVirtualGroupOf(event) : nullptr;
            if (!group) {
                events.push_back(event);
                continue;
            }
            const double start = lane->eventStart(event);
            const double end = points ? start : lane->eventEnd(event);
            const bool crosses = (start < first && first < end) || (start < second && second < end);
            if (!crosses || event->hasFlag(MEvent::lockedForOthersFlag) ||
                std::find(splitGroups.begin(), splitGroups.end(), group) != splitGroups.end())
                continue;
            splitGroups.push_back(group);
            splitGroup(batch, event, first, second, leastRegrouped);
        }
        if (events.empty()) continue;
        // The split commands keep a copy of the level they split in; a plain
        // level holds no parent chain up to the root, whose history holds them.
        FSharedHolder<MContext> level(new MContext(*lane->getContext()));
        batch.splitAtRange(level.get(), first, second - first, false, &events, false);
    }
}

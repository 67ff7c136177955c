// The track list following the project's tracks and the height zoom, and moving lanes.

#include "collect/FDependencies.h"
#include "engine/MDataNode.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "gui/grid/UScale.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UScrollValue.h"
#include "gui/windows/UWindow.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"

#include <algorithm>

namespace {

bool isTrackList(const MDataNode* node) {
    return node && node->isKindOf("MTrackList");
}

void collectTracks(const MDataNode* node, std::vector<MTrackEvent*>& into) {
    if (!isTrackList(node)) return;
    for (int index = 0; index < node->getEventCount(); ++index) {
        MEvent* event = node->getEventAt(index);
        if (!event || !event->isKindOf("MTrackEvent")) continue;
        into.push_back(static_cast<MTrackEvent*>(event));
        collectTracks(event->getNode(), into);
    }
}

std::vector<MTrackEvent*> topLevelTracks(const MRoot* root) {
    std::vector<MTrackEvent*> tracks;
    const MDataNode* node = root->getNode();
    for (int index = 0; isTrackList(node) && index < node->getEventCount(); ++index) {
        MEvent* event = node->getEventAt(index);
        if (event && event->isKindOf("MTrackEvent")) tracks.push_back(static_cast<MTrackEvent*>(event));
    }
    return tracks;
}

// The folder track or root whose node holds the track event.
MEvent* containerOf(const MEvent* track) {
    MListNode* parent = track ? track->getParent() : nullptr;
    return parent ? parent->getFirstReferrer() : nullptr;
}

}  // namespace

void PTrackList::update(CmObject* sender, FChangeMessage message) {
    if (sender == heightZoom.get()) {
        heightZoomChanged();
    } else if (sender == source && source) {
        const MDataNode* node = source->getNode();
        if (node && (node->getChangeFlags() & tracksChangedFlag)) tracksChanged();
    } else {
        MRootMember::update(sender, message);
    }
}

void PTrackList::heightZoomChanged() {
    const bool wasDeferred = ownerWindow && ownerWindow->isUpdateDeferred();
    if (ownerWindow) ownerWindow->setDrawingDeferred(true);
    const float position = scrollPosition->getNormalized();
    layoutRows(true);
    scrollPosition->setNormalized(position);
    deliverDeferred(wasDeferred);
}

void PTrackList::deliverDeferred(bool wasDeferred) {
    if (FDependencies* table = FDependencies::getGlobal()) table->flushDeferred(nullptr);
    if (!ownerWindow) return;
    ownerWindow->setDrawingDeferred(wasDeferred);
    if (!wasDeferred) ownerWindow->paint(false);
}

void PTrackList::tracksChanged() {
    std::vector<MTrackEvent*> all;
    collectTracks(source->getNode(), all);
    insertMissingTracks(topLevelTracks(source));
    std::vector<const MEvent*> gone;
    for (const FSharedHolder<PTrackListEntry>& entry : entries)
        if (std::find(all.begin(), all.end(), entry->getTrack()) == all.end()) gone.push_back(entry->getTrack());
    for (const MEvent* track : gone) removeTrack(track);
    rebuildInTrackOrder(all);
    entriesChanged();
}

void PTrackList::insertMissingTracks(const std::vector<MTrackEvent*>& topLevel) {
    const MTrackEvent* previous = nullptr;
    for (MTrackEvent* track : topLevel) {
        if (!containsTrack(track)) {
            if (previous)
                insertTrackAfter(previous, track);
            else
                prependTrack(track);
        }
        previous = track;
    }
}

void PTrackList::rebuildInTrackOrder(const std::vector<MTrackEvent*>& order) {
    std::vector<FSharedHolder<PTrackListEntry>> sorted;
    sorted.reserve(entries.size());
    for (const MTrackEvent* track : order) {
        for (FSharedHolder<PTrackListEntry>& entry : entries)
            if (entry && entry->getTrack() == track) sorted.push_back(std::move(entry));
    }
    // Entries of tracks listed twice in the order were taken at the first sight.
    for (FSharedHolder<PTrackListEntry>& entry : entries)
        if (entry) sorted.push_back(std::move(entry));
    entries.swap(sorted);
}

void PTrackList::moveEntry(PTrackListEntry* entry, int index) {
    const PTrackListEntry* target = entryAt(index);
    const int former = indexOfEntry(entry);
    if (!target || former < 0) return;
    MEvent* targetTrack = target->getTrack();
    MEvent* moved = entry->getTrack();
    if (containerOf(targetTrack) == moved) return;
    if (source && source->getNode()) source->getNode()->setChangeFlag(tracksChangedFlag, true);
    if (targetTrack != moved) {
        moveTrackInModel(entry, index, targetTrack);
        return;
    }
    FSharedHolder<PTrackListEntry> held(std::move(entries[static_cast<std::size_t>(former)]));
    entries.erase(entries.begin() + former);
    if (index >= countEntries())
        entries.push_back(std::move(held));
    else
        entries.insert(entries.begin() + index, std::move(held));
    entriesChanged();
}

// The track moves among its container's tracks; the lanes follow at the next update.
void PTrackList::moveTrackInModel(PTrackListEntry* entry, int index, MEvent* target) {
    MEvent* moved = entry->getTrack();
    MListNode* from = moved->getParent();
    if (!from) return;
    const bool before = index < indexOfEntry(entry);
    // A removed track's reference passes to us, and an insertion takes it over.
    from->removeEvent(moved);
    int position = before ? 0 : from->getEventCount();
    if (target->getParent() == from) {
        for (int i = 0; i < from->getEventCount(); ++i)
            if (from->getEventAt(i) == target) position = before ? i : i + 1;
    }
    insertTrackAt(from, moved, position);
}

void PTrackList::insertTrackAt(MListNode* list, MEvent* track, int position) {
    // The node only appends: the tracks from the position on are taken out and appended again behind it.
    std::vector<MEvent*> tail;
    for (int i = position; i < list->getEventCount(); ++i) tail.push_back(list->getEventAt(i));
    for (MEvent* event : tail) list->removeEvent(event);
    list->insertEvent(track);
    for (MEvent* event : tail) list->insertEvent(event);
}

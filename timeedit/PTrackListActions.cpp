// The track list's commands, undoable lane actions and lane zoom.

#include "collect/FMessage.h"
#include "engine/MTrackEvent.h"
#include "graphed/GAction.h"
#include "gui/drawing/UColor.h"
#include "gui/views/UView.h"
#include "gui/windows/UWindow.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"

#include <array>

namespace {

constexpr std::array<int, 6> heightSteps { 21, 36, 100, 200, 300, 400 };
constexpr int exclusiveSelectedHeight { 200 };
constexpr int exclusiveTallHeight { 350 };
constexpr int exclusiveTallFrom { 199 };
constexpr int exclusiveSmallHeight { 21 };
constexpr int exclusiveLargeHeight { 36 };

bool named(const GAction* action, const char* name) {
    return action->getName() == name;
}

int nextStep(int height, int mode) {
    if (mode == PTrackList::zoomIn) {
        for (int step : heightSteps)
            if (step > height) return step;
        return height;
    }
    for (auto it = heightSteps.rbegin(); it != heightSteps.rend(); ++it)
        if (*it < height) return *it;
    return height;
}

}  // namespace

int PTrackList::handleMessage(FMessage* message) {
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action) return 0;
    switch (message->getId()) {
    case GAction::submitMessage: return handleCommand(message, false);
    case GAction::canPerformMessage: return handleCommand(message, true);
    case GAction::doMessage:
    case GAction::undoMessage:
    case GAction::redoMessage: return handleAction(action, message->getId());
    default: return 0;
    }
}

int PTrackList::handleCommand(FMessage* message, bool query) {
    auto* action = static_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (named(action, "Solo") || named(action, "Mute") || named(action, "Record Enable")) {
        if (query) return 1;
        for (int index = 0; index < countEntries(); ++index) {
            PTrackListEntry* entry = entryAt(index);
            if (!entry->isSelected()) continue;
            for (int view = 0; view < entry->countViews(); ++view)
                if (entry->viewAt(view)->handleMessage(message) == 1) break;
        }
        return 1;
    }
    const int mode = named(action, "Zoom In Tracks")          ? zoomIn
                     : named(action, "Zoom Out Tracks")       ? zoomOut
                     : named(action, "Zoom Tracks Exclusive") ? zoomExclusive
                                                              : -1;
    if (mode < 0) return 0;
    if (!query) zoomTracks(mode);
    return 1;
}

int PTrackList::handleAction(GAction* action, int message) {
    if (named(action, "AddEntry")) return addEntryAction(action, message);
    if (named(action, "RemoveEntry")) return removeEntryAction(action, message);
    if (named(action, "TrackHeight")) return trackHeightAction(action);
    if (named(action, "TrackColor")) return trackColorAction(action);
    return 0;
}

int PTrackList::addEntryAction(GAction* action, int message) {
    const int index = static_cast<int>(action->getIntAttribute("Index"));
    auto* entry = dynamic_cast<PTrackListEntry*>(action->getObjectAttribute("Entry"));
    if (message == GAction::undoMessage) return entry && removeEntry(entry) ? 1 : 0;
    if (message == GAction::redoMessage) return entry && insertEntry(index, entry) ? 1 : 0;
    auto* track = dynamic_cast<MTrackEvent*>(action->getObjectAttribute("Track"));
    if (!track) return 0;
    FSharedHolder<PTrackListEntry> made(newEntry(track));
    insertEntry(index, made.get());
    action->addObjectAttribute("Entry", made.get(), true);
    action->setReversible(true);
    return 1;
}

int PTrackList::removeEntryAction(GAction* action, int message) {
    auto* entry = dynamic_cast<PTrackListEntry*>(action->getObjectAttribute("Entry"));
    if (message == GAction::undoMessage)
        return entry && insertEntry(static_cast<int>(action->getIntAttribute("Index")), entry) ? 1 : 0;
    if (message == GAction::redoMessage) return entry && removeEntry(entry) ? 1 : 0;
    PTrackListEntry* first = findEntry(dynamic_cast<MEvent*>(action->getObjectAttribute("Track")));
    if (!first) return 0;
    action->addObjectAttribute("Entry", first, true);
    action->addIntAttribute("Index", indexOfEntry(first));
    removeEntry(first);
    action->setReversible(true);
    return 1;
}

// Perform, undo and redo alike swap the stored height with the lane's.
int PTrackList::trackHeightAction(GAction* action) {
    PTrackListEntry* entry = entryAt(static_cast<int>(action->getIntAttribute("Index")));
    if (!entry) return 0;
    const int former = entry->getHeight();
    entry->setHeight(static_cast<int>(action->getIntAttribute("Height")));
    action->setIntAttribute("Height", former);
    action->setReversible(false);
    return 1;
}

int PTrackList::trackColorAction(GAction* action) {
    PTrackListEntry* entry = entryAt(static_cast<int>(action->getIntAttribute("Index")));
    if (!entry) return 0;
    // The action owns the colours it carries.
    auto* former = new UColor(entry->getColor());
    if (auto* color = dynamic_cast<UColor*>(action->getObjectAttribute("Color"))) {
        entry->setColor(*color);
        action->setObjectAttribute("Color", former);
    } else {
        entry->resetColor();
        action->addObjectAttribute("Color", former, true);
    }
    action->setReversible(false);
    return 1;
}

// Zoom --------------------------------------------------------------------------------

void PTrackList::zoomTracks(int mode) {
    const bool wasDeferred = ownerWindow && ownerWindow->isUpdateDeferred();
    if (ownerWindow) ownerWindow->setDrawingDeferred(true);
    const bool manyLanes = countEntries() > exclusiveManyLanes;
    bool changed = false;
    for (int index = 0; index < countEntries(); ++index)
        changed = zoomEntry(entryAt(index), mode, manyLanes) || changed;
    if (changed)
        deliverDeferred(wasDeferred);
    else if (ownerWindow)
        ownerWindow->setDrawingDeferred(wasDeferred);
}

bool PTrackList::zoomEntry(PTrackListEntry* entry, int mode, bool manyLanes) {
    const int height = entry->getHeight();
    int wanted = height;
    if (mode == zoomExclusive) {
        if (entry->isSelected())
            wanted = height >= exclusiveTallFrom ? exclusiveTallHeight : exclusiveSelectedHeight;
        else
            wanted = manyLanes ? exclusiveSmallHeight : exclusiveLargeHeight;
    } else if (entry->isSelected()) {
        wanted = nextStep(height, mode);
    }
    if (wanted == height) return false;
    entry->setHeight(wanted);
    // The base height rounds; one pixel more (or less) reaches the step.
    if (entry->getHeight() != wanted && mode != zoomExclusive && wanted != PTrackListEntry::minimumHeight &&
        wanted != PTrackListEntry::maximumHeight)
        entry->setHeight(mode == zoomIn ? wanted + 1 : wanted - 1);
    return true;
}

// The track view list's message routing: named notices, the "Edit" table
// that picks a handler by the selection's kind, nudging, and commands that
// the lanes carry out one by one.

#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "graphed/GEditor.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <array>

namespace {

UTranslationRecord untitledAction { "Untitled" };

constexpr const char* trackListActions[] {
    "Solo", "Mute", "Record Enable", "Zoom In Tracks", "Zoom Tracks Exclusive", "Zoom Out Tracks"
};

using Handler = int (PTrackViewList::*)(GAction*, bool);

// A handler for range selections and one for event selections; none sends the action to the base.
struct EditRoute {
    const char* name;
    Handler range;
    Handler events;
};

const std::array<EditRoute, 37> editRoutes { {
    { "Select All", &PTrackViewList::selectAllEvents, &PTrackViewList::selectAllEvents },
    { "Select None", &PTrackViewList::selectNoEvents, &PTrackViewList::selectNoEvents },
    { "Select in Loop", &PTrackViewList::selectInLoopAction, &PTrackViewList::selectInLoopAction },
    { "Select All on Tracks", &PTrackViewList::selectAllOnTracks, &PTrackViewList::selectAllOnTracks },
    { "Paste", &PTrackViewList::pasteEvents, &PTrackViewList::pasteEvents },
    { "Paste Time", &PTrackViewList::pasteEvents, &PTrackViewList::pasteEvents },
    { "Paste at Origin", &PTrackViewList::pasteEvents, &PTrackViewList::pasteEvents },
    { "Paste Time at Origin", &PTrackViewList::pasteEvents, &PTrackViewList::pasteEvents },
    { "Split", &PTrackViewList::splitEvents, &PTrackViewList::splitEvents },
    { "Glue", &PTrackViewList::glueEvent, &PTrackViewList::glueEvent },
    { "Insert", &PTrackViewList::insertTransfer, &PTrackViewList::insertTransfer },
    { "Mute Objects", &PTrackViewList::muteSelected, &PTrackViewList::muteSelected },
    { "Unmute Objects", &PTrackViewList::unmuteSelected, &PTrackViewList::unmuteSelected },
    { "Group", &PTrackViewList::groupSelected, &PTrackViewList::groupSelected },
    { "Ungroup", &PTrackViewList::ungroupSelected, &PTrackViewList::ungroupSelected },
    { "Lock", &PTrackViewList::lockSelected, &PTrackViewList::lockSelected },
    { "Unlock", &PTrackViewList::unlockSelected, &PTrackViewList::unlockSelected },
    { "Split At Cursor", &PTrackViewList::splitAtCursor, &PTrackViewList::splitAtCursor },
    { "Split Loop", &PTrackViewList::splitLoop, &PTrackViewList::splitLoop },
    { "Fill Loop", &PTrackViewList::fillLoop, &PTrackViewList::fillLoop },
    { "Move", &PTrackViewList::moveRange, &PTrackViewList::moveEvents },
    { "Delete", &PTrackViewList::deleteRangeAction, &PTrackViewList::deleteEvents },
    { "Delete Time", &PTrackViewList::deleteTime, nullptr },
    { "Cut", &PTrackViewList::cutRange, &PTrackViewList::cutEvents },
    { "Cut Time", &PTrackViewList::cutTime, nullptr },
    { "Copy", &PTrackViewList::copyRange, &PTrackViewList::copyEvents },
    { "Repeat", &PTrackViewList::repeatRange, &PTrackViewList::repeatEvents },
    { "Split Range", &PTrackViewList::splitRange, nullptr },
    { "Crop Range", &PTrackViewList::cropRange, nullptr },
    { "Insert Silence", &PTrackViewList::insertSilence, nullptr },
    { "Move to Cursor", nullptr, &PTrackViewList::moveToCursor },
    { "Size", nullptr, &PTrackViewList::sizeEvents },
    { "Open", nullptr, &PTrackViewList::openEvents },
    { "To Real Copy", nullptr, &PTrackViewList::toRealCopy },
    { "Move to Front", nullptr, &PTrackViewList::moveToFront },
    { "Move to Back", nullptr, &PTrackViewList::moveToBack },
    { "Duplicate", &PTrackViewList::duplicateRangeAction, &PTrackViewList::duplicateEventsAction },
} };

}  // namespace

int PTrackViewList::handleMessage(FMessage* message) {
    if (message->isNamed("Navigation")) return onNavigation(message);
    if (message->isNamed("Select Objects")) return onSelectObjects(message);
    if (message->isNamed("Record Snap")) return onRecordSnap(message);
    if (message->isNamed("Project Activate")) {
        joinLocators();
        return 2;
    }
    if (message->isNamed("Project Deactivate")) {
        leaveLocators();
        return 2;
    }
    if (message->isNamed("Get Object Times")) return onObjectTimes(message);
    if (message->isNamed(selectionChangedMessage)) return onSelectionChangedMessage(message);
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    const bool query = message->getId() == GAction::canPerformMessage;
    if (!action || (!query && message->getId() != GAction::submitMessage)) return MTimeView::handleMessage(message);
    const CmText& category = action->getCategory();
    if (category == "Range" || category == "Transport") return MTimeView::handleMessage(message);
    int answer = 0;
    if (category == "Edit") {
        if (routeEdit(message, action, query, answer)) return answer;
        return MTimeView::handleMessage(message);
    }
    if (category == "Nudge") return nudge(message, action, query);
    return routeLaneByLane(message, action, query);
}

int PTrackViewList::onNavigation(FMessage* message) {
    if (dynamic_cast<PRangeSelection*>(getSelection())) return MTimeView::handleMessage(message);
    navigate(message->getIntAttribute("Direction"), message->getIntAttribute("Modifiers") & UController::shiftBit);
    return 1;
}

int PTrackViewList::onSelectObjects(FMessage* message) {
    auto* objects = dynamic_cast<CmContainer*>(message->getObjectAttribute("List"));
    if (!objects) return -1;
    selectObjects(*objects);
    return 1;
}

int PTrackViewList::onRecordSnap(FMessage* message) {
    auto* time = dynamic_cast<TTime*>(message->getObjectAttribute("Time"));
    if (!time) return -1;
    if (PTimeScale* scale = getTimeScale()) scale->snapTime(*time, static_cast<int>(message->getIntAttribute("Mode")));
    return 1;
}

int PTrackViewList::onObjectTimes(FMessage* message) {
    auto* event = dynamic_cast<MEvent*>(message->getObjectAttribute("Object"));
    PTrackView* lane = event ? findTrackViewOfEvent(event) : nullptr;
    return lane ? lane->handleMessage(message) : 0;
}

int PTrackViewList::onSelectionChangedMessage(FMessage* message) {
    MEditContext* context = getContext();
    if (context && message->getObjectAttribute("Model") == context->getRoot() &&
        message->getObjectAttribute("Initiator") != this)
        refreshSelectionInfo();
    return 2;
}

// False leaves the action to the base.
bool PTrackViewList::routeEdit(FMessage* message, GAction* action, bool query, int& answer) {
    const CmText& name = action->getName();
    for (const char* forList : trackListActions) {
        if (name != forList) continue;
        answer = getTrackList() ? getTrackList()->handleMessage(message) : 0;
        return true;
    }
    for (const EditRoute& route : editRoutes) {
        if (name != route.name) continue;
        GSelection* selection = getSelection();
        if (!selection) {
            answer = -1;
            return true;
        }
        const Handler handler = dynamic_cast<PRangeSelection*>(selection) ? route.range : route.events;
        if (!handler) return false;
        answer = (this->*handler)(action, query);
        return true;
    }
    return false;
}

// ---- Lane by lane ------------------------------------------------------------------------

std::vector<PTrackView*> PTrackViewList::lanesToAsk() const {
    auto* range = dynamic_cast<PRangeSelection*>(const_cast<PTrackViewList*>(this)->getSelection());
    if (!range) return lanes;
    std::vector<PTrackView*> asked;
    for (int index = range->getFirstRow(); index >= 0 && index <= range->getLastRow() && index < countLanes(); ++index)
        if (range->isRowSelected(index)) asked.push_back(lanes[static_cast<std::size_t>(index)]);
    return asked;
}

int PTrackViewList::routeLaneByLane(FMessage* message, GAction* action, bool query) {
    if (lanes.empty()) return MTimeView::handleMessage(message);
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    if (action->getName() == "Play Selection Range" && range && range->getStart().isEqual(range->getEnd()))
        return query ? 1 : playEmptyRange(range);
    if (query) {
        GSelection* events = eventSelection();
        if (events && events->getCount() == 0) return 0;
        for (PTrackView* lane : lanesToAsk())
            if (const int answer = lane->handleMessage(message); answer != 0) return answer;
        return MTimeView::handleMessage(message);
    }
    return carryOutLaneByLane(message, action);
}

int PTrackViewList::carryOutLaneByLane(FMessage* message, GAction* action) {
    GAction* work = action->duplicate();
    bool added = false;
    for (PTrackView* lane : lanesToAsk()) {
        FMessage each(GAction::submitMessage);
        each.addObjectAttribute(GAction::actionAttribute, work, false);
        const int answer = lane->handleMessage(&each);
        if (answer == -1) {
            work->release();
            return -1;
        }
        if (answer == 1) {
            if (!work->hasTarget()) {
                work->release();
                return 1;
            }
            action->setTitle(work->getTitle().isEmpty() ? getTranslatedString(&untitledAction)
                                                        : work->getTitle().getChars());
            action->addSubAction(work);
            performHere(action);
            return 1;
        }
        if (answer == 2 && work->hasTarget()) {
            action->addSubAction(work);
            work = action->duplicate();
            added = true;
        }
    }
    work->release();
    if (!added) return MTimeView::handleMessage(message);
    UTranslationRecord name { action->getName().getChars() };
    action->setTitle(getTranslatedString(&name));
    performHere(action);
    return 1;
}

void PTrackViewList::performHere(GAction* action) {
    GEditor* owner = getEditor();
    GActionProcessorBase* processor = owner ? owner->getActionProcessor() : nullptr;
    if (processor) processor->perform(action);
}

int PTrackViewList::playEmptyRange(PRangeSelection* range) {
    TransportDevice* device = TransportDevice::get();
    if (!device) return 1;
    if (!device->isStopped()) {
        device->stop();
        return 1;
    }
    TTime start;
    if (MEditContext* context = getContext())
        context->toGlobalTime(range->getStart(), start);
    else
        start = range->getStart();
    device->setPosition(start);
    device->start();
    return 1;
}

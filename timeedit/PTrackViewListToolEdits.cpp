// The commands the edit tools send to the track view list: "Split" at a
// clicked point, "Glue" of an event to its neighbour, and "Open" (editors
// for events).

#include "collect/CmContainer.h"
#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/CmString.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/MReplaceCommand.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "engine/MVGroupCreateCommand.h"
#include "engine/MVGroupRemoveCommand.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/geometry/UPoint.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "program/PComponentRegistry.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTime.h"

#include <algorithm>
#include <limits>

namespace {

UTranslationRecord splitName { "Split" };
UTranslationRecord glueName { "Glue" };
UTranslationRecord manyEditorsText { "Are you sure you want to edit so many events?" };
UTranslationRecord continueText { "Continue" };
UTranslationRecord cancelText { "Cancel" };

constexpr int editorViewKind { 203 };
// Ticked in the confirmation: editing many events is not asked again in this run.
bool manyEditorsConfirmed { false };
constexpr int manyEditors { 10 };

}  // namespace

// ---- Split -------------------------------------------------------------------------------

int PTrackViewList::splitEvents(GAction* action, bool query) {
    if (query || lanes.empty()) return -1;
    auto* objects = dynamic_cast<CmContainer*>(action->getObjectAttribute("Objects"));
    auto* point = dynamic_cast<UPoint*>(action->getObjectAttribute("Point"));
    MEditContext* context = getContext();
    if (!objects || !point || !context) return 1;
    TTime time(TTimeDomain(), timeAtColumn(point->x));
    if (snapper && isSnapOn() && !snapper->isShuffle()) snapper->snap(time, nullptr);
    MRoot* root = context->getRoot();
    std::vector<MEvent*> groups;
    MCommandBatch batch(root, nullptr, false);
    auto walk = objects->createIterator();
    while (!walk->isDone()) {
        auto* event = dynamic_cast<MEvent*>(walk->next());
        PTrackView* lane =
            event && !event->hasFlag(MEvent::lockedForOthersFlag) ? findTrackViewOfEvent(event) : nullptr;
        if (!isEditableLane(lane) || isPointTrack(lane->getTrack())) continue;
        MEvent* group = event->hasFlag(MEvent::inVirtualGroupFlag) && root ? root->findVirtualGroupOf(event) : nullptr;
        if (group && std::find(groups.begin(), groups.end(), group) != groups.end()) continue;
        if (group) {
            groups.push_back(group);
            splitGroup(batch, event, time.getValue(), time.getValue(), 1);
            continue;
        }
        const double at = splitTimeFor(lane, event, time.getValue());
        if (!(lane->eventStart(event) < at && at < lane->eventEnd(event))) continue;
        // The split keeps a copy of the level; a plain one holds no parent chain up to the root.
        FSharedHolder<MContext> level(new MContext(*lane->getContext()));
        batch.split(event, level.get(), at);
    }
    batch.performWithAction(action, getTranslatedString(&splitName));
    return 1;
}

double PTrackViewList::splitTimeFor(PTrackView* lane, MEvent* event, double time) {
    if (PSnapper::isSnapToZeroCrossing())
        if (MEventEditHandler* handler = lane->getContext()->getEditHandler())
            handler->adjustTime(lane->getContext(), event, time);
    return time;
}

// The group goes; its members are split where they cross the positions (first <= second)
// and gathered into the pieces left of the first, between both and right of the second,
// each gathering of at least the least count of members becoming a new group. Members not
// crossing go whole to the gathering of their place.
void PTrackViewList::splitGroup(MCommandBatch& batch, MEvent* member, double first, double second,
                                std::size_t leastMembers) {
    MRoot* root = getContext()->getRoot();
    batch.addCommand(new MVGroupRemoveCommand(root, member));
    std::vector<MEvent*> left;
    std::vector<MEvent*> middle;
    std::vector<MEvent*> right;
    for (MEvent* each : groupOf(member)) {
        PTrackView* lane = findTrackViewOfEvent(each);
        if (!lane || !lane->getContext() || !lane->getTrack()) continue;
        MEditContext* context = lane->getContext();
        const double start = lane->eventStart(each);
        const double end = isPointTrack(lane->getTrack()) ? start : lane->eventEnd(each);
        const double at = splitTimeFor(lane, each, first);
        const double atSecond = first == second ? at : splitTimeFor(lane, each, second);
        std::vector<MEvent*>& whole = end <= at ? left : (start >= atSecond ? right : middle);
        std::vector<MEvent*> pieces;
        MEvent* rest = each;
        MEvent* before = nullptr;
        MEvent* after = nullptr;
        if (start < at && at < end && rest->split(context, at, before, after)) {
            pieces.push_back(before);
            left.push_back(before);
            rest = after;
        }
        const bool splitSecond =
            atSecond != at && start < atSecond && atSecond < end && rest->split(context, atSecond, before, after);
        if (splitSecond) {
            // The piece between the positions was only a step: its halves replace it.
            if (rest != each) rest->release();
            pieces.push_back(before);
            middle.push_back(before);
            rest = after;
        }
        if (rest == each) {
            whole.push_back(each);
            continue;
        }
        pieces.push_back(rest);
        (splitSecond || first == second ? right : middle).push_back(rest);
        for (MEvent* piece : pieces) piece->setSelected(each->isSelected());
        auto* replace = new MReplaceCommand(context->getNode(), each, pieces.front());
        for (std::size_t index = 1; index < pieces.size(); ++index) replace->addNew(pieces[index]);
        batch.addCommand(replace);
    }
    for (const std::vector<MEvent*>* gathered : { &left, &middle, &right }) {
        if (gathered->size() < leastMembers || gathered->empty()) continue;
        auto* group = new MVGroupCreateCommand(root);
        for (MEvent* each : *gathered) group->addEvent(each);
        batch.addCommand(group);
    }
}

// ---- Glue --------------------------------------------------------------------------------

int PTrackViewList::glueEvent(GAction* action, bool query) {
    if (query || lanes.empty()) return -1;
    auto* event = dynamic_cast<MEvent*>(action->getObjectAttribute("Object"));
    auto* point = dynamic_cast<UPoint*>(action->getObjectAttribute("Point"));
    if (!event || event->hasFlag(MEvent::lockedForOthersFlag)) return -1;
    PTrackView* lane = findTrackViewOfEvent(event);
    if (!lane || !lane->getContext()) return 1;
    if (!lane->getTrack() || lane->getTrack()->isLocked()) return 1;
    MEvent* partner = gluePartner(lane, event, point ? timeAtColumn(point->x) : lane->eventEnd(event));
    if (!partner) return 1;
    MEvent* glued = event->glue(lane->getContext(), partner);
    if (!glued) return 1;
    MEditContext* context = getContext();
    MCommandBatch batch(context->getRoot(), nullptr, false);
    auto* replace = new MReplaceCommand(lane->getContext()->getNode(), event, glued);
    replace->addOld(partner);
    batch.addCommand(replace);
    removeGluedGroups(batch, event, partner);
    batch.performWithAction(action, getTranslatedString(&glueName));
    return 1;
}

// The first event starting at or after the event's end when nothing was
// found before it; otherwise the event whose start or end lies nearest at
// or after the click.
MEvent* PTrackViewList::gluePartner(PTrackView* lane, MEvent* event, double clickTime) {
    MEvent* best = nullptr;
    double distance = std::numeric_limits<double>::max();
    for (MEvent* other : lane->laneEvents()) {
        if (other == event || other->hasFlag(MEvent::lockedForOthersFlag)) continue;
        const double start = lane->eventStart(other);
        if (!best && start >= lane->eventEnd(event)) return other;
        for (const double edge : { lane->eventEnd(other), start }) {
            if (edge < clickTime || edge - clickTime >= distance) continue;
            distance = edge - clickTime;
            best = other;
        }
    }
    return best;
}

// Groups that would keep fewer than two members go.
void PTrackViewList::removeGluedGroups(MCommandBatch& batch, MEvent* first, MEvent* second) {
    MRoot* root = getContext() ? getContext()->getRoot() : nullptr;
    if (!root) return;
    MEvent* a = first->hasFlag(MEvent::inVirtualGroupFlag) ? root->findVirtualGroupOf(first) : nullptr;
    MEvent* b = second->hasFlag(MEvent::inVirtualGroupFlag) ? root->findVirtualGroupOf(second) : nullptr;
    auto members = [](MEvent* group) { return group && group->getNode() ? group->getNode()->getEventCount() : 0; };
    if (a && a == b) {
        if (members(a) <= 3) batch.addCommand(new MVGroupRemoveCommand(root, first));
        return;
    }
    if (a && members(a) == 2) batch.addCommand(new MVGroupRemoveCommand(root, first));
    if (b && members(b) == 2) batch.addCommand(new MVGroupRemoveCommand(root, second));
}

// ---- Open --------------------------------------------------------------------------------

int PTrackViewList::openEvents(GAction* action, bool query) {
    if (lanes.empty()) return -1;
    if (auto* event = dynamic_cast<MEvent*>(action->getObjectAttribute("Object"))) {
        if (query) return 1;
        if (PEventEdit::canOpenEditorFor(event))
            if (UWindow* window = openEditorFor(event)) window->show();
        return 1;
    }
    GSelection* selection = getSelection();
    if (!selection) return -1;
    if (query) return selection->getCount() == 0 ? -1 : 1;
    if (selection->getCount() > manyEditors && !manyEditorsConfirmed) {
        bool dontAsk = false;
        const int pressed =
            UAlert::showWithDontShowAgain(getTranslatedString(&manyEditorsText), getTranslatedString(&continueText),
                                          getTranslatedString(&cancelText), nullptr, &dontAsk);
        if (pressed != 1) return -1;
        manyEditorsConfirmed = dontAsk;
    }
    auto* className = dynamic_cast<CmString*>(action->getObjectAttribute("Class"));
    CmLinkedList made;
    for (PTrackView* lane : lanes) {
        if (!isEditableLane(lane)) continue;
        for (MEvent* event : lane->laneEvents()) {
            if (!event->isSelected() || (className && !event->isKindOf(className->getChars()))) continue;
            if (!PEventEdit::canOpenEditorFor(event)) continue;
            UWindow* window = openEditorFor(event);
            if (!window) continue;
            made.insertAt(0, window);
            if (!className) window->show();
        }
    }
    if (made.getCount() > 1)
        if (UDesktop* desktop = UDesktop::get()) desktop->cascadeOwnedWindows(&made, nullptr);
    return 1;
}

// The component registry's editor of the event's class, owned by the list's window.
UWindow* PTrackViewList::openEditorFor(MEvent* event) {
    PTrackView* lane = findTrackViewOfEvent(event);
    PComponentRegistry* registry = PComponentRegistry::get();
    if (!lane || !lane->getContext() || !registry || !lane->getTrack() || lane->getTrack()->isLocked()) return nullptr;
    FSharedHolder<MEditContext> context(new MEditContext(lane->getContext(), event));
    CmObject* made = registry->createView(event, context.get(), editorViewKind, 0);
    auto* window = made && made->isKindOf("UWindow") ? static_cast<UWindow*>(made) : nullptr;
    if (!window) {
        if (made) made->release();
        return nullptr;
    }
    if (UWindow* own = getWindow()) own->addOwnedWindow(window);
    return window;
}

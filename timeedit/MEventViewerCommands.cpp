// The event edit commands of the event viewer: delete, cut, copy, paste,
// paste time, duplicate, repeat, move to cursor, split, mute, lock, front
// and back, open, and the selection walks they share.
#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/UTranslationRecord.h"
#include "engine/MAccessor.h"
#include "engine/MCommandBatch.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEditLockCommand.h"
#include "engine/MEvent.h"
#include "engine/MEventEditHandler.h"
#include "engine/MMacroCommand.h"
#include "engine/MMuteCommand.h"
#include "engine/MPriorityCommand.h"
#include "engine/MSizeEndCommand.h"
#include "engine/MSizeStartCommand.h"
#include "engine/MTransferMatrix.h"
#include "graphed/GAction.h"
#include "gui/dragdrop/UClipboard.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "program/PComponentRegistry.h"
#include "timeedit/MEventDrawOrder.h"
#include "timeedit/MEventViewer.h"
#include "timeedit/MLockValue.h"
#include "timeedit/MWindowFactory.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeEditor.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr const char* sharedCopiesAttribute { "Shared Copies" };

UTranslationRecord deleteTitle { "Delete" };
UTranslationRecord pasteTitle { "Paste" };
UTranslationRecord pasteTimeTitle { "Paste Time" };
UTranslationRecord repeatTitle { "Repeat" };
UTranslationRecord moveToCursorTitle { "Move to Cursor" };
UTranslationRecord splitTitle { "Split" };
UTranslationRecord splitAtCursorTitle { "Split at Cursor" };
UTranslationRecord splitLoopTitle { "Split Loop" };
UTranslationRecord lockTitle { "Lock Events" };
UTranslationRecord unlockTitle { "Unlock Events" };
UTranslationRecord toFrontTitle { "To Front" };
UTranslationRecord toBackTitle { "Move to Back" };

bool mayRemove(const MEvent* event) {
    return event->canRemove();
}

bool mayCopy(const MEvent* event) {
    return event->canCopy();
}

bool nearlyEqual(double a, double b) {
    return std::fabs(a - b) <= MEventViewer::stackTolerance;
}

}  // namespace

// ---- Selection walks ---------------------------------------------------------------------

bool MEventViewer::collectSelection(int mode, std::vector<MEvent*>& list) {
    GSelection* selection = getSelection();
    if (!selection) return false;
    std::vector<MEvent*> chosen;
    if (isRange(selection)) {
        if (selection->getCount() <= 0) return false;
        URect area;
        CmLinkedList inside;
        if (getSelectionRect(selection, area)) collectObjectsInRect(area, inside);
        auto walk = inside.createIterator();
        while (!walk->isDone()) chosen.push_back(static_cast<MEvent*>(walk->next()));
    } else {
        auto walk = selection->createIterator();
        while (!walk->isDone())
            if (auto* event = dynamic_cast<MEvent*>(walk->next())) chosen.push_back(event);
    }
    for (MEvent* event : chosen) {
        if (mode == collectEvents) {
            list.push_back(event);
        } else if (mayCopy(event)) {
            // Copies as the context's edit methods make them: deep, or sharing the data.
            if (MEvent* copy = event->duplicate(mode == collectLightCopies ? MEvent::sharedDataCopy : MEvent::deepCopy))
                list.push_back(copy);
        }
    }
    return !list.empty();
}

bool MEventViewer::anySelected(bool useSelection, bool (*filter)(const MEvent*)) {
    std::vector<MEvent*> events;
    if (useSelection) {
        GSelection* selection = getSelection();
        if (!selection || selection->isEmpty()) return false;
        collectSelection(collectEvents, events);
    } else {
        FSharedHolder<MAccessor> accessor(createVisibleEventAccessor(MAccessor::readMode));
        for (accessor ? accessor->first() : void(); accessor && !accessor->isDone();)
            events.push_back(accessor->next());
    }
    return std::any_of(events.begin(), events.end(), [filter](MEvent* event) { return !filter || filter(event); });
}

void MEventViewer::replaceSelectionWith(const std::vector<MEvent*>& events) {
    GSelection* selection = getSelection();
    if (!selection) return;
    selection->setNotify(false);
    hideSelection(selection);
    selection->removeAll();
    for (MEvent* event : events) selection->add(event);
    selection->setNotify(true);
    showSelection(selection);
}

// ---- Delete, cut, copy -------------------------------------------------------------------

int MEventViewer::deleteEvents(GAction& action, bool query) {
    MEditContext* context = getContext();
    if (!context) return -1;
    if (auto* object = dynamic_cast<MEvent*>(action.getObjectAttribute("Object"))) {
        if (query) return -1;
        if (mayRemove(object)) {
            MCommandBatch batch(context->getRoot(), nullptr, false);
            batch.removeEvent(object, context, false);
            batch.fillAction(&action, getTranslatedString(&deleteTitle));
            if (GSelection* selection = getSelection()) selection->removeObject(object);
            setViewFlag(keepSelectionCountFlag, true);
            return 1;
        }
    }
    if (query) return anySelected(true, mayRemove) ? 1 : 0;
    std::vector<MEvent*> events;
    collectSelection(collectEvents, events);
    GSelection* selection = getSelection();
    MEvent* neighbour = nullptr;
    if (!events.empty() && !isRange(selection)) {
        FSharedHolder<MAccessor> accessor(createVisibleEventAccessor(MAccessor::readMode));
        if (accessor) {
            accessor->seekTo(events.front());
            while (!accessor->isDone() && (neighbour = accessor->next()) && neighbour->isSelected())
                neighbour = nullptr;
            if (!neighbour) {
                accessor->seekTo(events.front());
                accessor->previous();
                neighbour = accessor->isDone() ? nullptr : accessor->current();
            }
        }
    }
    MCommandBatch batch(context->getRoot(), nullptr, isShuffle());
    for (MEvent* event : events) {
        if (!mayRemove(event)) continue;
        if (selection) selection->removeObject(event);
        batch.removeEvent(event, context, false);
    }
    const int answer = batch.performWithAction(&action, getTranslatedString(&deleteTitle)) ? 1 : 0;
    if (neighbour && selection && !neighbour->isSelected()) selection->add(neighbour);
    if (selection) showSelection(selection);
    if (answer == 1) setViewFlag(keepSelectionCountFlag, true);
    return answer;
}

int MEventViewer::cutEvents(GAction& action, bool query) {
    if (query) return deleteEvents(action, true);
    return copyEvents(action, false) == 1 ? deleteEvents(action, false) : 0;
}

int MEventViewer::copyEvents(GAction&, bool query) {
    if (query) return anySelected(true, mayCopy) ? 1 : 0;
    MTransferMatrix* matrix = createTransferData(getSelection());
    if (!matrix) return 0;
    UClipboard* clipboard = UClipboard::getInstance();
    clipboard->removeAll();
    clipboard->addObject(matrix);
    matrix->release();
    return 1;
}

// ---- Paste -------------------------------------------------------------------------------

int MEventViewer::paste(GAction* action, bool query, MCommandBatch* parent, double* position) {
    UClipboard* clipboard = UClipboard::getInstance();
    if (query) return collectDroppedEvents(clipboard, true, 0.0, nullptr) ? 1 : 0;
    MEditContext* context = getContext();
    if (!context) return 0;
    GSelection* selection = getSelection();
    const bool songPosition = !position && !isRange(selection);
    double target = 0.0;
    if (songPosition) {
        TransportDevice* device = TransportDevice::get();
        target = device ? device->getPosition().getValueIn(TTimeDomain()) : 0.0;
        TTime from;
        TTime to;
        if (getStartTime(from)) target = std::max(target, from.getValueIn(TTimeDomain()));
        if (getEndTime(to)) target = std::min(target, to.getValueIn(TTimeDomain()));
    }
    std::vector<MEvent*> pasted;
    if (!collectDroppedEvents(clipboard, false, target, &pasted) || pasted.empty()) return 0;
    return pasteEvents(action, parent, position, pasted, songPosition);
}

void MEventViewer::pasteRowOffset(std::vector<MEvent*>& pasted) {
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    if (hasViewFlag(noRowsFlag) || !range || range->getCount() <= 0) return;
    int topRow = 0;
    if (!rowFromPixel(range->getTopPixel() + 1, topRow)) return;
    int reference = hasViewFlag(reversedRowsFlag) ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    for (MEvent* event : pasted)
        reference = hasViewFlag(reversedRowsFlag) ? std::min(reference, event->getVertical())
                                                  : std::max(reference, event->getVertical());
    for (MEvent* event : pasted) event->setVertical(event->getVertical() + topRow - reference);
}

int MEventViewer::pasteEvents(GAction* action, MCommandBatch* parent, double* position, std::vector<MEvent*>& pasted,
                              bool songPosition) {
    MEditContext* context = getContext();
    GSelection* selection = getSelection();
    auto* range = dynamic_cast<PRangeSelection*>(selection);
    if (selection) {
        selection->setNotify(false);
        hideSelection(selection);
        if (!range) selection->removeAll();
    }
    pasteRowOffset(pasted);
    double shift = 0.0;
    if (!songPosition) {
        double reference = std::numeric_limits<double>::max();
        for (MEvent* event : pasted) reference = std::min(reference, event->getStart());
        double target = 0.0;
        if (position)
            target = context->toLocal(*position);
        else if (range && range->getCount() > 0)
            target = context->toLocal(range->getStart().getValueIn(TTimeDomain()));
        shift = target - reference;
    }
    MCommandBatch own(context->getRoot(), nullptr, isShuffle());
    MCommandBatch& batch = parent ? *parent : own;
    double earliest = std::numeric_limits<double>::max();
    double latest = -std::numeric_limits<double>::max();
    int inserted = 0;
    for (MEvent* event : pasted) {
        event->setStart(event->getStart() + shift);
        if (hasViewFlag(distinctPositionsFlag)) {
            if (MEvent* existing = findEventStartingAt(event->getStart())) {
                if (!mayRemove(existing)) {
                    event->release();
                    continue;
                }
                if (selection) selection->removeObject(existing);
                batch.removeEvent(existing, context, false);
            }
        }
        earliest = std::min(earliest, context->getStart(event));
        latest = std::max(latest, context->getEnd(event));
        if (!parent && selection && !range) selection->add(event);
        batch.insertEvent(event, context, false);
        ++inserted;
    }
    pasted.clear();
    if (position && inserted > 0) *position = latest - earliest;
    if (!parent) {
        if (batch.performWithAction(action, getTranslatedString(&pasteTitle)) && !range &&
            !hasViewFlag(distinctPositionsFlag))
            setViewFlag(ignoreNextChangeFlag, true);
        if (selection) {
            selection->setNotify(true);
            showSelection(selection);
        }
    }
    return inserted > 0 ? 1 : 0;
}

int MEventViewer::pasteTime(GAction& action, bool query) {
    const int available = paste(&action, true, nullptr, nullptr);
    if (query || available <= 0) return available > 0 ? 1 : available;
    MEditContext* context = getContext();
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    double start = 0.0;
    double length = 0.0;
    if (range && range->getCount() > 0) {
        start = range->getStart().getValueIn(TTimeDomain());
        length = range->getEnd().getValueIn(TTimeDomain()) - start;
    } else {
        TransportDevice* device = TransportDevice::get();
        start = device ? device->getPosition().getValueIn(TTimeDomain()) : 0.0;
        TTime from;
        TTime to;
        if (getStartTime(from)) start = std::max(start, from.getValueIn(TTimeDomain()));
        if (getEndTime(to)) start = std::min(start, to.getValueIn(TTimeDomain()));
    }
    // Each step is done before the next is computed, since the next one
    // reads the places the previous one gave; the whole is recorded as done.
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    auto take = [&macro](MCommandBatch& batch) {
        if (batch.isEmpty()) return;
        batch.execute();
        MMacroCommand* done = batch.getMacro();
        done->retain();
        macro->append(done);
    };
    if (length > 0.0) {
        std::vector<MEvent*> visible = visibleEvents();
        MCommandBatch removal(context->getRoot(), nullptr, false);
        removal.deleteTime(context, start, length, false, &visible);
        take(removal);
    }
    MCommandBatch pasting(context->getRoot(), nullptr, isShuffle());
    double span = start;
    if (paste(&action, false, &pasting, &span) <= 0) {
        macro->undoIt();
        return -1;
    }
    std::vector<MEvent*> after = visibleEvents();
    MCommandBatch silence(context->getRoot(), nullptr, false);
    silence.insertTime(context, start, span, false, &after);
    take(silence);
    take(pasting);
    if (!macro->isEmpty())
        macro->performDoneWithAction(&action, getTranslatedString(&pasteTimeTitle), context->getRoot(), true);
    return 1;
}

std::vector<MEvent*> MEventViewer::visibleEvents() {
    std::vector<MEvent*> events;
    FSharedHolder<MAccessor> accessor(createVisibleEventAccessor(MAccessor::readMode));
    for (accessor ? accessor->first() : void(); accessor && !accessor->isDone();) events.push_back(accessor->next());
    return events;
}

// ---- Duplicate and repeat ----------------------------------------------------------------

int MEventViewer::duplicateEvents(GAction& action, bool query) {
    if (query) return anySelected(true, mayCopy) ? 1 : 0;
    std::vector<MEvent*> events;
    if (!collectSelection(collectEvents, events)) return 0;
    return repeatCopies(action, 1, events);
}

int MEventViewer::repeatEvents(GAction& action, bool query) {
    if (query) return anySelected(true, mayCopy) ? 1 : 0;
    std::vector<MEvent*> events;
    if (!collectSelection(collectEvents, events)) return 0;
    int count = 0;
    bool shared = false;
    if (!PEventEdit::askRepeatEvents(count, shared)) return -1;
    if (shared) action.addIntAttribute(sharedCopiesAttribute, 1);
    return repeatCopies(action, std::clamp(count, 1, repeatMaximum), events);
}

int MEventViewer::repeatCopies(GAction& action, int count, std::vector<MEvent*>& events) {
    MEditContext* context = getContext();
    GSelection* selection = getSelection();
    if (!context || !selection) return 0;
    selection->setNotify(false);
    hideSelection(selection);
    selection->removeAll();
    std::erase_if(events, [](MEvent* event) { return !mayCopy(event); });
    if (events.empty()) {
        selection->setNotify(true);
        return 0;
    }
    double first = std::numeric_limits<double>::max();
    double last = -std::numeric_limits<double>::max();
    for (MEvent* event : events) {
        first = std::min(first, event->getStart());
        last = std::max(last, context->getLocalEnd(event));
    }
    const double step = last - first;
    const int copyMode = action.getIntAttribute(sharedCopiesAttribute) ? MEvent::sharedDataCopy : MEvent::deepCopy;
    std::int32_t priority = 0;
    if (hasViewFlag(sortedDrawingFlag) && context->getNode()) priority = context->getNode()->nextPriority();
    MCommandBatch batch(context->getRoot(), nullptr, isShuffle());
    for (int i = 1; i <= count; ++i) {
        for (MEvent* event : events) {
            MEvent* copy = event->duplicate(copyMode);
            if (!copy) continue;
            copy->setStart(event->getStart() + i * step);
            if (priority > 0) copy->setPriority(priority);
            selection->add(copy);
            batch.insertEvent(copy, context, false);
        }
    }
    if (hasViewFlag(enlargePartFlag) &&
        !enlargePartToFit(batch.getMacro(), context->toGlobal(first + step), context->toGlobal(last + count * step))) {
        selection->removeAll();
        selection->setNotify(true);
        showSelection(selection);
        return -1;
    }
    if (batch.performWithAction(&action, getTranslatedString(count == 1 ? &duplicateTitle : &repeatTitle)))
        setViewFlag(ignoreNextChangeFlag, true);
    selection->setNotify(true);
    showSelection(selection);
    return 1;
}

// ---- Move to cursor and split ------------------------------------------------------------

int MEventViewer::moveToCursor(GAction& action, bool query) {
    MEditContext* context = getContext();
    PTimeEditor* editor = getTimeEditor();
    if (hasViewFlag(distinctPositionsFlag) || !context || !editor) return -1;
    const double cursor = editor->getCursorTime().getValueIn(TTimeDomain());
    TTime from;
    TTime to;
    if ((getStartTime(from) && cursor < from.getValueIn(TTimeDomain())) ||
        (getEndTime(to) && cursor > to.getValueIn(TTimeDomain())))
        return -1;
    if (query) return anySelected(true, nullptr) ? 1 : 0;
    std::vector<MEvent*> events;
    if (!collectSelection(collectEvents, events)) return 0;
    // The sync point counts in the event's own domain (frames of an audio clip).
    const MEvent* front = events.front();
    const double snap = context->eventToGlobal(front, front->getSecondaryOffset()) - context->getStart(front);
    const double target = context->toLocal(cursor - snap);
    MCommandBatch batch(context->getRoot(), nullptr, isShuffle());
    for (MEvent* event : events)
        if (!event->hasFlag(MEvent::positionLockedFlag) && event->getStart() != target)
            batch.moveEvent(event, context, target, false, event->getVertical());
    return batch.performWithAction(&action, getTranslatedString(&moveToCursorTitle)) ? 1 : 0;
}

int MEventViewer::splitEvents(GAction& action, bool query) {
    if (query) return -1;
    if (hasViewFlag(noSplitFlag)) return 0;
    auto* objects = dynamic_cast<CmContainer*>(action.getObjectAttribute("Objects"));
    auto* point = dynamic_cast<UPoint*>(action.getObjectAttribute("Point"));
    MEditContext* context = getContext();
    if (!objects || !point || !context) return 0;
    double time = globalTimeAt(point->x);
    PTimeEditor* editor = getTimeEditor();
    if (editor && isSnapOn() && !isShuffle()) time = snapLength(time, nullptr);
    std::vector<MEvent*> events;
    auto walk = objects->createIterator();
    while (!walk->isDone())
        if (auto* event = dynamic_cast<MEvent*>(walk->next())) {
            if (event->hasFlag(MEvent::lockedForOthersFlag)) return -1;
            events.push_back(event);
        }
    MCommandBatch batch(context->getRoot(), nullptr, false);
    MEventEditHandler* handler = context->getEditHandler();
    for (MEvent* event : events) {
        double at = time;
        if (PSnapper::isSnapToZeroCrossing() && handler) handler->adjustTime(context, event, at);
        batch.split(event, context, at);
    }
    return batch.performWithAction(&action, getTranslatedString(&splitTitle)) ? 1 : 0;
}

int MEventViewer::splitWithBatch(GAction& action, bool query, double start, double length, const char* title) {
    MEditContext* context = getContext();
    if (!context) return 0;
    std::vector<MEvent*> events = visibleEvents();
    const bool anySelectedHere = std::any_of(events.begin(), events.end(), [&](MEvent* event) {
        const double begin = context->getStart(event);
        const double end = context->getEnd(event);
        return event->isSelected() &&
               ((begin < start && start < end) || (begin < start + length && start + length < end));
    });
    MCommandBatch batch(context->getRoot(), nullptr, false);
    const bool would = batch.splitAtRange(context, start, length, query, &events, anySelectedHere);
    if (query) return would ? 1 : 0;
    return batch.addToAction(&action, title) ? 2 : 0;
}

int MEventViewer::splitAtCursor(GAction& action, bool query) {
    PTimeEditor* editor = getTimeEditor();
    if (!editor) return 0;
    return splitWithBatch(action, query, editor->getCursorTime().getValueIn(TTimeDomain()), 0.0,
                          getTranslatedString(&splitAtCursorTitle));
}

int MEventViewer::splitLoop(GAction& action, bool query) {
    TransportDevice* device = TransportDevice::get();
    if (!device) return 0;
    const double left = device->getLeftLocator().getValueIn(TTimeDomain());
    const double right = device->getRightLocator().getValueIn(TTimeDomain());
    if (left > right) return 0;
    return splitWithBatch(action, query, left, right - left, getTranslatedString(&splitLoopTitle));
}

// ---- Mute and lock -----------------------------------------------------------------------

int MEventViewer::muteEvents(GAction& action, bool mute, bool query) {
    MEditContext* context = getContext();
    if (!context) return -1;
    if (auto* object = dynamic_cast<MEvent*>(action.getObjectAttribute("Object"))) {
        if (object->canMute() && object->isMuted() != mute) {
            FSharedHolder<MMuteCommand> command(new MMuteCommand(object, context->getNode(), mute));
            command->execute();
        }
        return 1;
    }
    std::vector<MEvent*> considered;
    bool all = action.getIntAttribute("All") > 0;
    if (auto* list = dynamic_cast<CmContainer*>(action.getObjectAttribute("Objects"))) {
        auto walk = list->createIterator();
        while (!walk->isDone())
            if (auto* event = dynamic_cast<MEvent*>(walk->next())) considered.push_back(event);
    } else if (!all) {
        GSelection* selection = getSelection();
        if (!selection || isRange(selection)) return -1;
        collectSelection(collectEvents, considered);
    }
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (MEvent* event : visibleEvents()) {
        if (!event->canMute() || event->isMuted() == mute) continue;
        if (!all && std::find(considered.begin(), considered.end(), event) == considered.end()) continue;
        if (query) return 1;
        macro->append(new MMuteCommand(event, context->getNode(), mute));
    }
    if (query) return 0;
    // Muting stays outside the undo history.
    macro->execute();
    return 1;
}

int MEventViewer::lockEvents(GAction& action, bool lock, bool query) {
    std::vector<MEvent*> events;
    collectSelection(collectEvents, events);
    if (query || events.empty()) return events.empty() ? -1 : 1;
    int bits = 0;
    if (lock) {
        for (const MEvent* event : events) {
            if (event->hasFlag(MEvent::positionLockedFlag)) bits |= MLockValue::positionLock;
            if (event->hasFlag(MEvent::sizeLockedFlag)) bits |= MLockValue::sizeLock;
            if (event->hasFlag(MEvent::lockedForOthersFlag)) bits |= MLockValue::otherLock;
        }
        if (!PEventEdit::askLockEvents(bits)) return -1;
    }
    MEditContext* context = getContext();
    MCommandBatch batch(context->getRoot(), nullptr, false);
    for (MEvent* event : events)
        batch.addCommand(new MEditLockCommand(event, context->getNode(), static_cast<std::uint16_t>(bits)));
    batch.performWithAction(&action, getTranslatedString(bits ? &lockTitle : &unlockTitle));
    return 1;
}

// ---- Front and back ----------------------------------------------------------------------

int MEventViewer::moveToFrontOrBack(GAction& action, bool front, bool query) {
    if (!hasViewFlag(sortedDrawingFlag)) return 0;
    if (query) return anySelected(true, nullptr) ? 1 : 0;
    MEditContext* context = getContext();
    std::vector<MEvent*> events;
    collectSelection(collectEvents, events);
    std::erase_if(events, [](MEvent* event) { return event->hasFlag(MEvent::lockedForOthersFlag); });
    MEventDrawOrder::sort(events);
    // Of events lying exactly on each other only the last in the order moves.
    std::vector<MEvent*> moved;
    for (std::size_t i = 0; i < events.size();) {
        std::size_t j = i + 1;
        while (j < events.size() && nearlyEqual(context->getStart(events[j]), context->getStart(events[i])) &&
               nearlyEqual(context->getEnd(events[j]), context->getEnd(events[i])))
            ++j;
        moved.push_back(events[j - 1]);
        i = j;
    }
    MCommandBatch batch(context->getRoot(), nullptr, false);
    MDataNode* node = context->getNode();
    std::vector<MEvent*> remembered;
    for (MEvent* event : moved) {
        if (!front) rememberBehind(event, moved, remembered);
        const std::int32_t top = node->nextPriority();
        batch.addCommand(new MPriorityCommand(event, node, front ? top : -top));
    }
    batch.performWithAction(&action, getTranslatedString(front ? &toFrontTitle : &toBackTitle));
    if (!front) replaceSelectionWith(remembered);
    return 1;
}

void MEventViewer::rememberBehind(MEvent* moved, const std::vector<MEvent*>& movedEvents,
                                  std::vector<MEvent*>& remembered) {
    MEditContext* context = getContext();
    const double start = context->getStart(moved);
    const double end = context->getEnd(moved);
    MEvent* best = nullptr;
    auto consider = [&](MEvent* event) {
        const double s = context->getStart(event);
        const double e = context->getEnd(event);
        if (s > end || e < start || nearlyEqual(s, end) || nearlyEqual(e, start)) return false;
        const bool skip = std::find(movedEvents.begin(), movedEvents.end(), event) != movedEvents.end() ||
                          std::find(remembered.begin(), remembered.end(), event) != remembered.end();
        if (!skip && event->getPriority() <= moved->getPriority() &&
            (!best || event->getPriority() > best->getPriority()))
            best = event;
        return true;
    };
    FSharedHolder<MAccessor> accessor(createVisibleEventAccessor(MAccessor::readMode));
    if (!accessor) return;
    accessor->seekTo(moved);
    if (!accessor->isDone()) accessor->next();
    while (!accessor->isDone() && consider(accessor->next())) { }
    accessor->seekTo(moved);
    if (!accessor->isDone()) accessor->previous();
    while (!accessor->isDone() && consider(accessor->previous())) { }
    if (best) remembered.push_back(best);
}

// ---- Open, enlarge, and the parts that wait for their turn ---------------------------------

int MEventViewer::openEvents(GAction& action, bool query) {
    if (auto* object = dynamic_cast<MEvent*>(action.getObjectAttribute("Object"))) {
        if (query) return -1;
        return openEditorFor(object) ? 1 : 0;
    }
    std::vector<MEvent*> events;
    collectSelection(collectEvents, events);
    if (query) return events.empty() ? 0 : 1;
    CmLinkedList opened;
    for (MEvent* event : events)
        if (UWindow* window = openEditorFor(event)) opened.add(window);
    UDesktop* desktop = UDesktop::get();
    if (opened.getCount() > 1 && desktop) desktop->tileOwnedWindows(false, &opened, nullptr);
    return opened.getCount() > 0 ? 1 : 0;
}

UWindow* MEventViewer::openEditorFor(MEvent* event) {
    PComponentRegistry* registry = PComponentRegistry::get();
    MEditContext* context = getContext();
    if (!registry || !context || !PEventEdit::canOpenEditorFor(event)) return nullptr;
    FSharedHolder<MEditContext> eventContext(new MEditContext(context, event));
    CmObject* made = registry->createView(event, eventContext.get(), MWindowFactory::editorViewKind, 0);
    auto* window = dynamic_cast<UWindow*>(made);
    if (!window) {
        if (made) made->release();
        return nullptr;
    }
    if (UWindow* own = getWindow()) own->addOwnedWindow(window);
    window->show();
    return window;
}

bool MEventViewer::enlargePartToFit(MMacroCommand* macro, double start, double end) {
    MEditContext* context = getContext();
    const MEditContext* parent = context ? context->getParent() : nullptr;
    MEvent* part = context ? context->getEvent() : nullptr;
    if (start > end || !parent || !part) return true;
    const double partStart = parent->getStart(part);
    const double partEnd = parent->getEnd(part);
    start = std::max(start, 0.0);
    if (start >= partStart && end <= partEnd) return true;
    std::string text = "Do you want to enlarge the part?";
    if (const CmText* name = part->getName(); name && name->getLength() > 0)
        text = std::string("Do you want to enlarge \"") + name->getChars() + "\" ?";
    const int answer = UAlert::show(text.c_str(), "Enlarge", "No", "Cancel");
    if (answer == 0 || answer == 3) return false;
    if (answer == 2) return true;
    if (end > partEnd) macro->append(new MSizeEndCommand(part, parent, parent->toLocal(end)));
    if (start < partStart) macro->append(new MSizeStartCommand(part, parent, parent->toLocal(start)));
    return true;
}

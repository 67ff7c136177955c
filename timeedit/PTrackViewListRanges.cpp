// The commands of a range selection: delete, delete time, insert silence,
// crop, split, copy, cut, duplicate and repeat the range, and fill the loop.
// They act on the lanes the range includes whose tracks are not locked.

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MEditContext.h"
#include "engine/MEventList.h"
#include "engine/MMacroCommand.h"
#include "engine/MTrackEvent.h"
#include "engine/MTransferMatrix.h"
#include "engine/MTransferTrack.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/dragdrop/UClipboard.h"
#include "gui/windows/UCommonDialog.h"
#include "timeedit/MTimeEditor.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PRangeSelectionMoveCommand.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>

namespace {

UTranslationRecord deleteTimeName { "Delete Time" };
UTranslationRecord insertSilenceName { "Insert Silence" };
UTranslationRecord cropRangeName { "Crop Range" };
UTranslationRecord splitRangeName { "Split Range" };
UTranslationRecord repeatRangeTitle { "Repeat Range" };
UTranslationRecord fillLoopName { "Fill Loop" };

// Range states: nothing, a position, a range.
constexpr int noRange { 0 };
constexpr int wholeRange { 2 };

}  // namespace

PRangeSelection* PTrackViewList::rangeSelection() {
    return dynamic_cast<PRangeSelection*>(getSelection());
}

// The range's start and end in global time.
bool PTrackViewList::globalRange(double& start, double& end) {
    PRangeSelection* range = rangeSelection();
    MEditContext* context = getContext();
    if (!range || !context) return false;
    TTime first;
    TTime second;
    context->toGlobalTime(range->getStart(), first);
    context->toGlobalTime(range->getEnd(), second);
    start = std::min(first.getValue(), second.getValue());
    end = std::max(first.getValue(), second.getValue());
    return true;
}

// The lanes the range includes whose tracks may be edited, in order.
std::vector<PTrackView*> PTrackViewList::rangeLanes() {
    std::vector<PTrackView*> walked;
    PRangeSelection* range = rangeSelection();
    if (!range) return walked;
    for (int index = std::max(0, range->getFirstRow()); index <= range->getLastRow() && index < countLanes(); ++index)
        if (range->isRowSelected(index) && isEditableLane(laneAt(index))) walked.push_back(laneAt(index));
    return walked;
}

// The undo step's record of the range moving to [start, end] (global) and by rows.
MCommand* PTrackViewList::rangeMoveTo(double start, double end, int rowShift) {
    PRangeSelection* after = movedRange(start, end, rowShift);
    if (!after) return nullptr;
    auto* owner = dynamic_cast<MTimeEditor*>(getEditor());
    CmObject* model = owner ? static_cast<CmObject*>(owner->getModel()) : getContext();
    return new PRangeSelectionMoveCommand(model, static_cast<PRangeSelection*>(rangeSelection()->clone()), after);
}

// A copy of the range selection at [start, end] (global), its rows shifted; null without one.
PRangeSelection* PTrackViewList::movedRange(double start, double end, int rowShift) {
    PRangeSelection* range = rangeSelection();
    MEditContext* context = getContext();
    if (!range || !context) return nullptr;
    auto* moved = static_cast<PRangeSelection*>(range->clone());
    TTime from;
    TTime to;
    context->toLocalTime(TTime(TTimeDomain(), start), from);
    context->toLocalTime(TTime(TTimeDomain(), end), to);
    moved->setRange(from, to);
    if (rowShift != 0) moved->shiftRows(rowShift);
    return moved;
}

void PTrackViewList::collapseRange() {
    if (PRangeSelection* range = rangeSelection()) {
        range->setEnd(range->getStart());
        invalidate();
    }
}

// ---- Transfer ----------------------------------------------------------------------------

MTransferMatrix* PTrackViewList::createRangeTransfer(PRangeSelection* range, bool includeLocked) {
    double s = 0.0;
    double e = 0.0;
    if (lanes.empty() || !range || range != rangeSelection() || !globalRange(s, e) || s == e) return nullptr;
    FSharedHolder<MTransferMatrix> matrix(new MTransferMatrix);
    matrix->setStart(s);
    matrix->setLength(e - s);
    for (int index = std::max(0, range->getFirstRow()); index <= range->getLastRow() && index < countLanes(); ++index) {
        PTrackView* lane = laneAt(index);
        if (!range->isRowSelected(index) || !lane->getContext() || !lane->getTrack()) continue;
        if (MTransferTrack* row = rangeRow(lane, index, s, e, includeLocked)) matrix->addTrack(row);
    }
    if (matrix->getTrackCount() == 0) return nullptr;
    return matrix.take();
}

MTransferTrack* PTrackViewList::rangeRow(PTrackView* lane, int index, double s, double e, bool includeLocked) {
    MEditContext* context = lane->getContext();
    const bool points = isPointTrack(lane->getTrack());
    std::vector<MEvent*> taken;
    for (MEvent* event : lane->laneEvents()) {
        const double start = lane->eventStart(event);
        const double end = lane->eventEnd(event);
        const bool inside = points ? (start >= s && start <= e) : (start < e && (start >= s || end > s));
        const bool allowed = includeLocked ? !event->hasFlag(MEvent::positionLockedFlag) : event->canCopy();
        if (inside && allowed) taken.push_back(event);
    }
    if (taken.empty()) return nullptr;
    MEventList copies;
    copies.setOwnership(CmContainer::Ownership::none);
    if (!context->duplicateAll(taken, copies, MEvent::deepCopy)) {
        releaseAll(copies);
        return nullptr;
    }
    auto* row = new MTransferTrack(context, index);
    const double localStart = context->toLocal(s);
    for (MEvent* copy = copies.firstEvent(); copy;) {
        MEvent* next = MEventList::following(copy);
        copies.remove(copy);
        const double start = context->getStart(copy);
        if (!points && start < s) context->trimStartBy(copy, s - start);
        if (!points && context->getEnd(copy) > e) context->trimEndBy(copy, context->getEnd(copy) - e);
        copy->setStart(copy->getStart() - localStart);
        if (!includeLocked) copy->setFlag(MEvent::positionLockedFlag, false);
        copy->setFlag(MEvent::inVirtualGroupFlag, false);
        row->addEvent(copy);
        copy = next;
    }
    return row;
}

// ---- Delete, Delete Time, Insert Silence, Crop ---------------------------------------------

int PTrackViewList::deleteRangeAction(GAction* action, bool query) {
    return deleteRange(action, query, false, nullptr);
}

int PTrackViewList::deleteRange(GAction* action, bool query, bool forMove, MMacroCommand* macro) {
    PRangeSelection* range = rangeSelection();
    double s = 0.0;
    double e = 0.0;
    if (lanes.empty() || !range || range->getCount() != wholeRange || !globalRange(s, e)) return -1;
    MEditContext* context = getContext();
    MCommandBatch batch(context->getRoot(), macro, snapper && snapper->isShuffle());
    for (PTrackView* lane : rangeLanes()) {
        if (query && batch.eraseRange(lane->getContext(), s, e - s, true, nullptr, forMove)) return 1;
        if (!query) batch.eraseRange(lane->getContext(), s, e - s, false, nullptr, forMove);
    }
    if (query) return -1;
    if (macro) return 1;
    const bool changed = !batch.isEmpty();
    if (changed) batch.addCommand(rangeMoveTo(s, s, 0));
    batch.performWithAction(action, getTranslatedString(&deleteName));
    if (changed) collapseRange();
    return 1;
}

int PTrackViewList::deleteTime(GAction* action, bool query) {
    PRangeSelection* range = rangeSelection();
    double s = 0.0;
    double e = 0.0;
    if (lanes.empty() || !range || range->getCount() != wholeRange || !globalRange(s, e)) return -1;
    MCommandBatch batch(getContext()->getRoot(), nullptr, false);
    for (PTrackView* lane : rangeLanes()) {
        if (query && batch.deleteTime(lane->getContext(), s, e - s, true, nullptr)) return 1;
        if (!query) batch.deleteTime(lane->getContext(), s, e - s, false, nullptr);
    }
    if (query) return -1;
    const bool changed = !batch.isEmpty();
    if (changed) batch.addCommand(rangeMoveTo(s, s, 0));
    batch.performWithAction(action, getTranslatedString(&deleteTimeName));
    if (changed) collapseRange();
    return 1;
}

// Insert Silence and Crop: one batch operation over the lanes of the whole range, asked
// first and done only on the lanes that allow it.
int PTrackViewList::timeRangeCommand(GAction* action, bool query, TimeRangeOperation operation,
                                     UTranslationRecord& name, bool moveRangeToEnd) {
    PRangeSelection* range = rangeSelection();
    double s = 0.0;
    double e = 0.0;
    if (lanes.empty() || !range || range->getCount() != wholeRange || !globalRange(s, e)) return -1;
    MCommandBatch batch(getContext()->getRoot(), nullptr, false);
    bool any = false;
    for (PTrackView* lane : rangeLanes()) {
        if (!(batch.*operation)(lane->getContext(), s, e - s, true, nullptr)) continue;
        if (query) return 1;
        any = true;
        (batch.*operation)(lane->getContext(), s, e - s, false, nullptr);
    }
    if (query || !any) return -1;
    if (moveRangeToEnd) batch.addCommand(rangeMoveTo(s, e, 0));
    batch.performWithAction(action, getTranslatedString(&name));
    return 1;
}

int PTrackViewList::insertSilence(GAction* action, bool query) {
    return timeRangeCommand(action, query, &MCommandBatch::insertTime, insertSilenceName, true);
}

int PTrackViewList::cropRange(GAction* action, bool query) {
    return timeRangeCommand(action, query, &MCommandBatch::cropToRange, cropRangeName, false);
}

int PTrackViewList::splitRange(GAction* action, bool query) {
    PRangeSelection* range = rangeSelection();
    double s = 0.0;
    double e = 0.0;
    if (lanes.empty() || !range || range->getCount() == noRange || !globalRange(s, e)) return -1;
    return splitAtPositions(s, e, range->getFirstRow(), range->getLastRow(), action, query,
                            getTranslatedString(&splitRangeName), false);
}

// ---- Copy, Cut, Duplicate, Repeat --------------------------------------------------------

int PTrackViewList::copyRange(GAction*, bool query) {
    PRangeSelection* range = rangeSelection();
    if (!range || range->getCount() == noRange) return -1;
    if (query) return 1;
    FSharedHolder<MTransferMatrix> matrix(createRangeTransfer(range, false));
    if (matrix) {
        UClipboard* clipboard = UClipboard::getInstance();
        clipboard->removeAll();
        clipboard->addObject(matrix.get());
    }
    return 1;
}

int PTrackViewList::cutRange(GAction* action, bool query) {
    PRangeSelection* range = rangeSelection();
    if (!range || range->getCount() == noRange) return -1;
    if (!query) copyRange(action, false);
    return deleteRange(action, query, false, nullptr);
}

int PTrackViewList::cutTime(GAction* action, bool query) {
    PRangeSelection* range = rangeSelection();
    if (!range || range->getCount() == noRange) return -1;
    if (!query) copyRange(action, false);
    return deleteTime(action, query);
}

int PTrackViewList::duplicateRangeAction(GAction* action, bool query) {
    if (action->getObjectAttribute("Destination")) return moveRange(action, query);
    return duplicateRange(action, query);
}

int PTrackViewList::duplicateRange(GAction* action, bool query) {
    PRangeSelection* range = rangeSelection();
    double s = 0.0;
    double e = 0.0;
    if (!range || range->getCount() == noRange || !globalRange(s, e)) return -1;
    if (query) return 1;
    FSharedHolder<MTransferMatrix> matrix(createRangeTransfer(range, false));
    if (!matrix) return -1;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    double pasted = 0.0;
    pasteTransfer(matrix.get(), matrix->getStart() + matrix->getLength(), macro.get(), 0, pasteKeepPriority, pasted);
    macro->append(rangeMoveTo(e, e + (e - s), 0));
    macro->performWithActionIfNotEmpty(action, getTranslatedString(&duplicateName), getContext()->getRoot());
    TTime from;
    TTime to;
    getContext()->toLocalTime(TTime(TTimeDomain(), e), from);
    getContext()->toLocalTime(TTime(TTimeDomain(), e + (e - s)), to);
    range->setRange(from, to);
    invalidate();
    return 1;
}

int PTrackViewList::repeatRange(GAction* action, bool query) {
    PRangeSelection* range = rangeSelection();
    if (!range || range->getCount() == noRange) return -1;
    if (query) return 1;
    const int count = askValue(getTranslatedString(&repeatRangeTitle), PEventEdit::getCountTitle(), 1, 1,
                               PEventEdit::repeatCountMaximum);
    if (count < 1) return -1;
    FSharedHolder<MTransferMatrix> matrix(createRangeTransfer(range, false));
    if (!matrix) return -1;
    return repeatTransfer(matrix.get(), count, false, action) ? 1 : -1;
}

// ---- Fill Loop ---------------------------------------------------------------------------

int PTrackViewList::fillLoop(GAction* action, bool query) {
    GSelection* selection = getSelection();
    TransportDevice* device = TransportDevice::get();
    if (lanes.empty() || !selection || !device) return -1;
    const double left = device->getLeftLocator().getValue();
    const double right = device->getRightLocator().getValue();
    if (!(left < right)) return -1;
    if (query) return selection->getCount() == 0 ? -1 : 1;
    auto* range = dynamic_cast<PRangeSelection*>(selection);
    FSharedHolder<MTransferMatrix> matrix(range ? createRangeTransfer(range, false)
                                                : createEventTransfer(selection, false));
    if (!matrix) return -1;
    if (matrix->getTrackCount() == 0) return 0;
    // A matrix without length would never reach the right locator.
    if (matrix->getLength() <= 0.0) return -1;
    MCommandBatch batch(getContext()->getRoot(), nullptr, false);
    for (int row = 0; row < matrix->getTrackCount(); ++row) {
        PTrackView* lane = laneAt(matrix->getTrackAt(row)->getIndex());
        if (isEditableLane(lane)) batch.eraseRange(lane->getContext(), left, right - left, false, nullptr);
    }
    for (double p = left; p < right; p += matrix->getLength()) {
        if (p + matrix->getLength() > right) matrix->setLength(right - p);
        double pasted = 0.0;
        pasteTransfer(matrix.get(), p, batch.getMacro(), 0, pasteKeepPriority, pasted);
    }
    batch.performWithAction(action, getTranslatedString(&fillLoopName));
    return 1;
}

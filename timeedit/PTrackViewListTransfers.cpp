// Copies of the selected events: the transfer of a selection into a
// matrix, the clipboard commands, "Duplicate", "Repeat", "Move to Cursor",
// "To Real Copy" and "Paste".

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MEditContext.h"
#include "engine/MEventList.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "engine/MSetNodeCommand.h"
#include "engine/MTrackEvent.h"
#include "engine/MTransferMatrix.h"
#include "engine/MTransferTrack.h"
#include "engine/MVirtualGroup.h"
#include "engine/MVirtualGroupEvent.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/dragdrop/UClipboard.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {

UTranslationRecord repeatName { "Repeat" };
UTranslationRecord realCopiesName { "Convert to Real Copies" };
UTranslationRecord pasteName { "Paste" };

constexpr int scrollAhead { 20 };

double songPosition() {
    TransportDevice* device = TransportDevice::get();
    return device ? device->getPosition().getValue() : 0.0;
}

void toClipboard(MTransferMatrix* matrix) {
    UClipboard* clipboard = UClipboard::getInstance();
    if (!clipboard || !matrix) return;
    clipboard->removeAll();
    clipboard->addObject(matrix);
}

}  // namespace

// ---- Transfers ---------------------------------------------------------------------------

MTransferMatrix* PTrackViewList::createEventTransfer(GSelection* selection, bool shared) {
    if (!selection || lanes.empty()) return nullptr;
    double first = std::numeric_limits<double>::max();
    double last = std::numeric_limits<double>::lowest();
    for (PTrackView* lane : lanes) {
        if (!lane->getTrack()) continue;
        for (MEvent* event : lane->laneEvents()) {
            if (!event->isSelected()) continue;
            first = std::min(first, lane->eventStart(event));
            last = std::max(last, isPointTrack(lane->getTrack()) ? lane->eventStart(event) : lane->eventEnd(event));
        }
    }
    auto* matrix = new MTransferMatrix;
    if (first > last) return matrix;
    matrix->setStart(first);
    matrix->setLength(last - first);
    MEditContext* context = getContext();
    MRoot* root = context ? context->getRoot() : nullptr;
    std::map<const MEvent*, MVirtualGroupEvent*> groupFor;
    for (int index = 0; index < countLanes(); ++index) {
        PTrackView* lane = laneAt(index);
        MEditContext* laneContext = lane->getContext();
        if (!laneContext) continue;
        std::vector<MEvent*> taken;
        for (MEvent* event : lane->laneEvents())
            if (event->isSelected() && event->canCopy()) taken.push_back(event);
        if (taken.empty()) continue;
        MEventList copies;
        copies.setOwnership(CmContainer::Ownership::none);
        if (!laneContext->duplicateAll(taken, copies, shared ? MEvent::sharedDataCopy : MEvent::deepCopy)) {
            releaseAll(copies);
            continue;
        }
        auto* row = new MTransferTrack(laneContext, index);
        const double localStart = laneContext->toLocal(first);
        std::size_t position = 0;
        for (MEvent* copy = copies.firstEvent(); copy; ++position) {
            MEvent* next = MEventList::following(copy);
            copies.remove(copy);
            MEvent* source = taken[std::min(position, taken.size() - 1)];
            MEvent* sourceGroup =
                root && source->hasFlag(MEvent::inVirtualGroupFlag) ? root->findVirtualGroupOf(source) : nullptr;
            if (sourceGroup) {
                MVirtualGroupEvent*& group = groupFor[sourceGroup];
                if (!group) group = matrix->createVirtualGroup(sourceGroup->getNode()->getNameText().getChars());
                copy->setFlag(MEvent::inVirtualGroupFlag, false);
                group->getGroup()->insertEvent(copy);
            }
            copy->setStart(copy->getStart() - localStart);
            row->addEvent(copy);
            copy = next;
        }
        matrix->addTrack(row);
    }
    return matrix;
}

// ---- Clipboard ---------------------------------------------------------------------------

int PTrackViewList::copyEvents(GAction*, bool query) {
    GSelection* selection = getSelection();
    if (!selection || selection->getCount() == 0) return -1;
    if (query) return 1;
    FSharedHolder<MTransferMatrix> matrix(createEventTransfer(selection, false));
    if (matrix) toClipboard(matrix.get());
    return 1;
}

int PTrackViewList::cutEvents(GAction* action, bool query) {
    GSelection* selection = getSelection();
    if (!selection || selection->getCount() == 0) return -1;
    if (!query) copyEvents(action, false);
    return deleteEvents(action, query);
}

// ---- Duplicate and Repeat ----------------------------------------------------------------

int PTrackViewList::duplicateEventsAction(GAction* action, bool query) {
    if (action->getObjectAttribute("Destination")) return moveEvents(action, query);
    return duplicateEvents(action, query);
}

void PTrackViewList::emptySelection() {
    GSelection* selection = getSelection();
    if (!selection) return;
    selection->setNotify(false);
    hideSelection(selection);
    selection->removeAll();
    showSelection(selection);
    selection->setNotify(true);
}

void PTrackViewList::scrollToTime(double time) {
    PTimeScale* scale = getTimeScale();
    if (!scale) return;
    std::int32_t column = 0;
    scale->timeToPixel(TTime(TTimeDomain(), time), column);
    scrollRectIntoView(URect(column + scrollAhead, 0, column + scrollAhead + 1, 1));
}

int PTrackViewList::duplicateEvents(GAction* action, bool query) {
    GSelection* selection = getSelection();
    MEditContext* context = getContext();
    if (!selection || selection->getCount() == 0 || !context) return -1;
    if (query) return 1;
    FSharedHolder<MTransferMatrix> matrix(createEventTransfer(selection, false));
    if (!matrix) return -1;
    emptySelection();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    double pasted = 0.0;
    const double at = matrix->getStart() + matrix->getLength();
    const bool done = pasteTransfer(matrix.get(), at, macro.get(), 0, pasteKeepPriority, pasted);
    macro->performWithActionIfNotEmpty(action, getTranslatedString(&duplicateName), context->getRoot());
    if (done) scrollToTime(matrix->getStart() + 2.0 * matrix->getLength());
    return 1;
}

bool PTrackViewList::repeatTransfer(MTransferMatrix* matrix, int count, bool shared, GAction* action) {
    MEditContext* context = getContext();
    if (!matrix || !context) return false;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (int copy = 1; copy <= count; ++copy) {
        double pasted = 0.0;
        pasteTransfer(matrix, matrix->getStart() + copy * matrix->getLength(), macro.get(), 0,
                      pasteKeepPriority | (shared ? pasteShared : 0), pasted);
    }
    if (macro->isEmpty()) return false;
    macro->performWithAction(action, getTranslatedString(&repeatName), context->getRoot());
    return true;
}

int PTrackViewList::repeatEvents(GAction* action, bool query) {
    GSelection* selection = getSelection();
    if (!selection || selection->getCount() == 0) return -1;
    if (query) return 1;
    int count = 0;
    bool shared = false;
    if (!PEventEdit::askRepeatEvents(count, shared)) return -1;
    FSharedHolder<MTransferMatrix> matrix(createEventTransfer(selection, shared));
    if (!matrix) return 1;
    emptySelection();
    if (repeatTransfer(matrix.get(), count, shared, action))
        scrollToTime(matrix->getStart() + (count + 1) * matrix->getLength());
    return 1;
}

// ---- To Real Copy and Move to Cursor -----------------------------------------------------

int PTrackViewList::toRealCopy(GAction* action, bool query) {
    MEditContext* context = getContext();
    if (!context) return -1;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (PTrackView* lane : lanes) {
        if (!lane->getContext()) continue;
        for (MEvent* event : lane->laneEvents()) {
            MDataNode* node = event->isSelected() ? event->getNode() : nullptr;
            if (!node || node->getReferrerCount() < 2) continue;
            if (query) return 1;
            auto* own = static_cast<MDataNode*>(node->clone());
            macro->append(new MSetNodeCommand(event, lane->getContext()->getNode(), own));
        }
    }
    if (query) return 0;
    macro->performWithActionIfNotEmpty(action, getTranslatedString(&realCopiesName), context->getRoot());
    return 1;
}

int PTrackViewList::moveToCursor(GAction* action, bool query) {
    GSelection* selection = getSelection();
    MEditContext* context = getContext();
    if (!selection || lanes.empty() || !context) return -1;
    if (query && selection->getCount() == 0) return -1;
    const double cursor = songPosition();
    struct Moved {
        MEvent* event;
        PTrackView* lane;
        double start;
    };
    std::vector<Moved> moved;
    double earliest = std::numeric_limits<double>::max();
    double earliestTarget = 0.0;
    for (PTrackView* lane : lanes) {
        if (!isEditableLane(lane)) continue;
        for (MEvent* event : lane->laneEvents()) {
            if (!event->isSelected() || event->hasFlag(MEvent::positionLockedFlag)) continue;
            const double start = lane->eventStart(event);
            if (start == cursor) continue;
            if (query) return 1;
            moved.push_back({ event, lane, start });
            if (start < earliest) {
                earliest = start;
                earliestTarget = std::max(0.0, cursor);
            }
        }
    }
    if (moved.empty()) return -1;
    MCommandBatch batch(context->getRoot(), nullptr, snapper && snapper->isShuffle());
    const bool clearOverlaps = PEventEdit::isDeleteOverlapsOn();
    std::map<PTrackView*, std::vector<MEvent*>> byLane;
    for (const Moved& each : moved) {
        MEditContext* laneContext = each.lane->getContext();
        batch.moveEvent(each.event, laneContext, laneContext->toLocal(earliestTarget + (each.start - earliest)), false,
                        0);
        if (!isPointTrack(each.lane->getTrack())) byLane[each.lane].push_back(each.event);
    }
    if (clearOverlaps)
        for (auto& [lane, events] : byLane) addOverlapRemoval(batch, lane->getContext(), events);
    batch.performWithAction(action, getTranslatedString(&moveEventsName));
    return 1;
}

// ---- Paste -------------------------------------------------------------------------------

int PTrackViewList::pasteEvents(GAction* action, bool query) {
    UClipboard* clipboard = UClipboard::getInstance();
    MEditContext* context = getContext();
    if (!clipboard || !context || clipboard->getCount() == 0) return -1;
    std::vector<MTransferMatrix*> matrices;
    for (int index = 0; index < clipboard->getCount(); ++index)
        if (auto* matrix = dynamic_cast<MTransferMatrix*>(clipboard->getObjectAt(0, index, nullptr, nullptr)))
            matrices.push_back(matrix);
    if (matrices.empty()) return -1;
    if (query) return 1;
    const CmText& name = action->getName();
    const bool atOrigin = name == "Paste at Origin" || name == "Paste Time at Origin";
    const bool insertTime = name == "Paste Time" || name == "Paste Time at Origin";
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    double time = songPosition();
    if (range) {
        TTime start;
        context->toGlobalTime(range->getStart(), start);
        time = start.getValue();
    }
    const int flags = (atOrigin ? 0 : pasteAlignSnapPoint) | (insertTime ? pasteInsertTime : 0);
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    double longest = 0.0;
    double pasted = time;
    for (MTransferMatrix* matrix : matrices) {
        longest = std::max(longest, matrix->getLength());
        const int destination = range ? range->getFirstRow() - matrix->getFirstTrackIndex() : 0;
        FSharedHolder<MMacroCommand> part(new MMacroCommand);
        if (!pasteTransfer(matrix, atOrigin ? matrix->getStart() : time, part.get(), destination, flags, pasted))
            return -1;
        if (!part->isEmpty()) {
            part->retain();
            macro->append(part.get());
        }
    }
    if (macro->isEmpty()) return 1;
    if (range && longest > 0.0) macro->append(rangeMoveTo(pasted, pasted + longest, 0));
    macro->performWithAction(action, getTranslatedString(&pasteName), context->getRoot());
    if (range && longest > 0.0) {
        TTime from;
        TTime to;
        context->toLocalTime(TTime(TTimeDomain(), pasted), from);
        context->toLocalTime(TTime(TTimeDomain(), pasted + longest), to);
        range->setRange(from, to);
        invalidate();
    }
    return 1;
}

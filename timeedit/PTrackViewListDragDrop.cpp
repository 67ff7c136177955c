#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "engine/MTrackKindRegistry.h"
#include "engine/MTransferMatrix.h"
#include "engine/MTransferTrack.h"
#include "graphed/GEditor.h"
#include "graphed/GSelection.h"
#include "gui/dragdrop/UDragPack.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "timeedit/PTrackViewListDragFeedback.h"
#include "transport/TTime.h"

bool PTrackViewList::dragEnter(const UPoint& point, UDragPack* pack) {
    PTrackViewListDragFeedback::Kind kind = PTrackViewListDragFeedback::Kind::events;
    if (!PTrackViewListDragFeedback::choose(this, pack, kind)) return MTimeView::dragEnter(point, pack);
    if (GEditor* owner = getEditor()) owner->setManipulating(true);
    pack->setFeedback(new PTrackViewListDragFeedback(this, kind));
    return true;
}

// A matrix is taken when the first row whose target lane can say anything
// says yes; rows past the last lane become new tracks.
bool PTrackViewList::acceptsMatrix(const UPoint& point, MTransferMatrix* matrix) {
    if (lanes.empty()) return true;
    const int shift = rowAt(point.y) - matrix->getFirstTrackIndex();
    for (int i = 0; i < matrix->getTrackCount(); ++i) {
        MTransferTrack* row = matrix->getTrackAt(i);
        if (!row) continue;
        PTrackView* target = laneAt(row->getIndex() + shift);
        if (!target) return true;
        if (!isEditableLane(target)) return false;
        const CmText& trackClass = row->getTrackClass();
        if (trackClass.getLength() > 0 && !target->getTrack()->isKindOf(trackClass.getChars())) return false;
        MEditContext* context = target->getContext();
        for (MEvent* event : row->getEvents())
            if (context->canAccept(context->getEvent(), event)) return true;
    }
    return false;
}

bool PTrackViewList::acceptsObject(const UPoint& point, CmObject* object) {
    if (!object) return false;
    if (auto* matrix = dynamic_cast<MTransferMatrix*>(object)) return acceptsMatrix(point, matrix);
    PTrackView* lane = laneAtPoint(point);
    if (!lane) return MTrackKindRegistry::canCreateTrackFor(object, getContext() ? getContext()->getRoot() : nullptr);
    if (!isEditableLane(lane)) return false;
    UPoint local(point);
    local.y -= lane->getFrame().top;
    local.x -= lane->getFrame().left;
    return lane->acceptsObject(local, object);
}

int PTrackViewList::packRowOffset(UDragPack* pack, int y) {
    URect dragged;
    if (!getSelectionRect(getSelection(), dragged)) dragged = URect();
    if (pack->getFlags() & UDragPack::yLockedFlag) y = pack->getStartPoint().y;
    return getDragRowOffset(dragged, pack->getStartPoint(), y);
}

// Past the last lane the events would make a track of their own.
bool PTrackViewList::takesDragged(PTrackView* target, CmObject* object) {
    if (!target) return MTrackKindRegistry::canCreateTrackFor(object, getContext() ? getContext()->getRoot() : nullptr);
    return isEditableLane(target) && laneTakes(target, object);
}

bool PTrackViewList::findDropTarget(const UPoint& point, UDragPack* pack) {
    if (!pack || !pack->isFromView(this)) return MTimeView::findDropTarget(point, pack);
    const int rows = packRowOffset(pack, point.y);
    if (rows == 0) return true;
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    double start = 0.0;
    double end = 0.0;
    if (range && !globalRange(start, end)) return true;
    for (int i = 0; i < countLanes(); ++i) {
        if (range && !range->isRowSelected(i)) continue;
        PTrackView* source = lanes[i];
        PTrackView* target = laneAt(i + rows);
        for (MEvent* event : source->laneEvents()) {
            const double first = source->eventStart(event);
            const bool dragged =
                range ? first < end && (first >= start || source->eventEnd(event) > start) : event->isSelected();
            if (dragged && !takesDragged(target, event)) return false;
        }
    }
    return true;
}

CmObject* PTrackViewList::selectionAsObject(GSelection* selection) {
    if (auto* range = dynamic_cast<PRangeSelection*>(selection)) return createRangeTransfer(range, false);
    if (!selection || selection->isEmpty()) return nullptr;
    return createEventTransfer(selection, false);
}

int PTrackViewList::dropOntoEvent(const UPoint& point, UDragPack* pack) {
    if (pack->getCount() != 1) return dropRefused;
    CmObject* object = droppedObjectAt(pack, 0);
    PTrackView* lane = laneAtPoint(point);
    if (!object || dynamic_cast<MTransferMatrix*>(object) || !isEditableLane(lane)) return dropRefused;
    UPoint local(point.x - lane->getFrame().left, point.y - lane->getFrame().top);
    auto* event = dynamic_cast<MEvent*>(lane->findObjectAt(local));
    MEditContext* context = lane->getContext();
    if (!event || !context->canAccept(context->getEvent(), object)) return dropRefused;
    return lane->dropOntoEvent(event, object) ? dropDuplicated : dropRefused;
}

int PTrackViewList::drop(const UPoint& point, UDragPack* pack) {
    if (!pack) return dropRefused;
    if (pack->isFromView(this)) return MTimeView::drop(point, pack);
    if (const int taken = MTimeView::drop(point, pack); taken != dropRefused) return taken;
    MEditContext* context = getContext();
    if (!context) return dropRefused;
    convertDraggedSelection(pack);
    if (isShiftHeld()) return dropOntoEvent(point, pack);
    FSharedHolder<MTransferMatrix> matrix;
    for (int i = 0; i < pack->getCount() && !matrix; ++i)
        if (auto* given =
                dynamic_cast<MTransferMatrix*>(pack->getObjectAt(UDataPackage::kindObject, i, nullptr, nullptr))) {
            given->retain();
            matrix.reset(given);
        }
    if (!matrix) {
        if (pack->getCount() == 0) return dropRefused;
        matrix.reset(new MTransferMatrix);
        for (int i = 0; i < pack->getCount(); ++i) {
            auto* object = dynamic_cast<FShared*>(droppedObjectAt(pack, i));
            if (!object) continue;
            object->retain();
            matrix->addEntry({ 0.0, object });
        }
        if (matrix->getEntries().empty()) return dropRefused;
    }
    TTime time;
    pixelToTime(point.x, time);
    snapTime(time, -1, pack);
    int row = rowAt(point.y);
    if (matrix->getFirstTrackIndex() > 0) row -= matrix->getFirstTrackIndex();
    if (GSelection* selection = getSelection();
        selection && selection->getCount() > 0 && !dynamic_cast<PRangeSelection*>(selection)) {
        hideSelection(selection);
        selection->removeAll();
    }
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    double pasted = 0.0;
    if (!pasteTransfer(matrix.get(), time.getValueIn(TTimeDomain()), macro.get(), row, pasteAlignSnapPoint, pasted))
        return dropRefused;
    macro->performIfNotEmpty(dropTitle, context->getRoot());
    return dropDuplicated;
}

bool PTrackViewList::getGrabOffset(const UPoint& grab, UDragPack* pack, UPoint& out) {
    GSelection* selection = getSelection();
    if (!selection || dynamic_cast<PRangeSelection*>(selection)) return MTimeView::getGrabOffset(grab, pack, out);
    if (snapper && snapper->isShuffle()) {
        if (!pack || pack->getDragRect().isEmpty()) return MTimeView::getGrabOffset(grab, pack, out);
        out = UPoint(pack->getDragRect().left - grab.x, 0);
        return true;
    }
    double start = 0.0;
    double offset = 0.0;
    if (!getSelectionSnapReference(selection, start, offset)) return MTimeView::getGrabOffset(grab, pack, out);
    std::int32_t column = 0;
    timeToPixel(TTime(TTimeDomain(), start + offset), column);
    out = UPoint(column - grab.x, 0);
    return true;
}

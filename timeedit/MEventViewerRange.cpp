// The range edit commands of the event viewer: with a range selection its
// edits work on time over the selected rows instead of on selected events.
#include "collect/UTranslationRecord.h"
#include "engine/MAccessor.h"
#include "engine/MCommandBatch.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MInsertCommand.h"
#include "graphed/GAction.h"
#include "gui/dragdrop/UClipboard.h"
#include "timeedit/MEventViewer.h"
#include "timeedit/MEventViewerAccessor.h"
#include "timeedit/MTimeEditor.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PRangeSelectionMoveCommand.h"
#include "transport/TTime.h"

#include <climits>
#include <memory>

namespace {

UTranslationRecord moveRangeTitle { "Move Range" };
UTranslationRecord duplicateRangeTitle { "Duplicate Range" };

// Accepts the events on the selected rows of a range selection.
class RangeRowFilter : public MEventFilter {
public:
    RangeRowFilter(PRangeSelection* range, int rowBase) : range(range), rowBase(rowBase) { }
    bool accept(const MEvent* event) override {
        const int row = rowBase == -1 ? event->getVertical() : rowBase - event->getVertical();
        return range->isRowSelected(row);
    }

private:
    PRangeSelection* range { nullptr };
    int rowBase { -1 };
};

}  // namespace

void MEventViewer::installRowFilter(MAccessor* accessor) {
    auto* own = dynamic_cast<MEventViewerAccessor*>(accessor);
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    if (!own || !range || hasViewFlag(noRowsFlag)) return;
    int rowBase = -1;
    if (!hasViewFlag(reversedRowsFlag)) {
        rowBase = getLastRow();
        if (rowBase < 0) return;
    }
    own->addOwnedFilter(std::make_unique<RangeRowFilter>(range, rowBase));
}

int MEventViewer::editRange(GAction& action, bool query) {
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    MEditContext* context = getContext();
    if (!range || !context || range->getCount() == 0) return 0;
    if (isActionNamed(action, "Copy")) return copyRangeToClipboard(query, false, nullptr) ? 1 : -1;
    if (isActionNamed(action, "Move") || isActionNamed(action, "Duplicate"))
        return moveRangeContent(action, query, isActionNamed(action, "Move"));
    if (isActionNamed(action, "Delete")) return onRangeBatch(action, query, "Delete Range");
    if (isActionNamed(action, "Crop Range")) return onRangeBatch(action, query, "Crop Range");
    if (isActionNamed(action, "InsertSilence") || isActionNamed(action, "Insert Silence"))
        return onRangeBatch(action, query, "Insert Silence");
    if (isActionNamed(action, "Delete Time")) return onRangeBatch(action, query, "Delete Time");
    if (isActionNamed(action, "Cut Time")) return onRangeBatch(action, query, "Cut Time");
    if (isActionNamed(action, "Split Range"))
        return hasViewFlag(noSplitFlag) ? 0 : onRangeBatch(action, query, "Split Range");
    if (isActionNamed(action, "Cut")) {
        if (!copyRangeToClipboard(query, false, nullptr)) return -1;
        if (query) return 1;
        return onRangeBatch(action, false, "Cut Range");
    }
    return 0;
}

int MEventViewer::onRangeBatch(GAction& action, bool query, const char* title) {
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    MEditContext* context = getContext();
    const double start = range->getStart().getValueIn(TTimeDomain());
    const double length = range->getEnd().getValueIn(TTimeDomain()) - start;
    const std::string name(title);
    const bool closesGap = name == "Delete Time" || name == "Cut Time";
    if (name == "Cut Time" && !query) copyRangeToClipboard(false, false, nullptr);
    FSharedHolder<MAccessor> accessor(createVisibleEventAccessor(MAccessor::readMode));
    installRowFilter(accessor.get());
    MCommandBatch::EventList events;
    for (accessor ? accessor->first() : void(); accessor && !accessor->isDone();) events.push_back(accessor->next());
    accessor.reset();
    MCommandBatch batch(context->getRoot(), nullptr, false);
    bool answer = false;
    if (name == "Delete Range" || name == "Cut Range")
        answer = batch.eraseRange(context, start, length, query, &events, false);
    else if (name == "Crop Range")
        answer = batch.cropToRange(context, start, length, query, &events);
    else if (name == "Insert Silence")
        answer = batch.insertTime(context, start, length, query, &events);
    else if (closesGap)
        answer = batch.deleteTime(context, start, length, query, &events);
    else
        answer = batch.splitAtRange(context, start, length, query, &events, false);
    if (query) return answer ? 1 : 0;
    if (batch.isEmpty()) return 0;
    if (closesGap) range->setEnd(range->getStart());
    batch.performWithAction(&action, title);
    return 1;
}

bool MEventViewer::copyRangeToClipboard(bool query, bool forMove, std::vector<MEvent*>* list) {
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    MEditContext* context = getContext();
    if (!range || !context || range->isEmpty()) return false;
    FSharedHolder<MAccessor> accessor(createVisibleEventAccessor(MAccessor::readMode));
    if (!accessor) return false;
    installRowFilter(accessor.get());
    UClipboard* clipboard = UClipboard::getInstance();
    if (!query && !list) clipboard->removeAll();
    const double globalStart = range->getStart().getValueIn(TTimeDomain());
    const double globalEnd = range->getEnd().getValueIn(TTimeDomain());
    const double localStart = context->toLocal(globalStart);
    const double localEnd = context->toLocal(globalEnd);
    std::vector<MEvent*> taken;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        if (event->getStart() >= localEnd) break;
        if (event->getStart() < localStart && context->getLocalEnd(event) <= localStart) continue;
        if (forMove ? event->hasFlag(MEvent::positionLockedFlag) : !event->canCopy()) continue;
        if (query) return true;
        taken.push_back(event);
    }
    accessor.reset();
    if (taken.empty()) return false;
    for (MEvent* event : taken) {
        MEvent* copy = event->duplicate(MEvent::deepCopy);
        if (!copy) continue;
        if (copy->getStart() < localStart) {
            MEvent* left = nullptr;
            MEvent* right = nullptr;
            if (copy->split(context, globalStart, left, right)) {
                left->release();
                copy->release();
                copy = right;
            } else {
                context->trimStartByLocal(copy, localStart - copy->getStart());
            }
        }
        if (context->getEnd(copy) > globalEnd) {
            MEvent* left = nullptr;
            MEvent* right = nullptr;
            if (copy->split(context, globalEnd, left, right)) {
                right->release();
                copy->release();
                copy = left;
            } else {
                context->setEnd(copy, globalEnd);
            }
        }
        copy->setStart(copy->getStart() - localStart);
        if (!forMove) copy->setFlag(MEvent::positionLockedFlag, false);
        copy->setSelected(false);
        if (list) {
            list->push_back(copy);
        } else {
            clipboard->addObject(copy);
            copy->release();
        }
    }
    return true;
}

int MEventViewer::moveRangeContent(GAction& action, bool query, bool move) {
    auto* range = dynamic_cast<PRangeSelection*>(getSelection());
    MEditContext* context = getContext();
    auto* origin = dynamic_cast<UPoint*>(action.getObjectAttribute(originAttribute));
    auto* destination = dynamic_cast<UPoint*>(action.getObjectAttribute(destinationAttribute));
    if (!origin || !destination) return -1;
    if (query) return copyRangeToClipboard(true, move, nullptr) ? 1 : 0;
    const double rangeStart = range->getStart().getValueIn(TTimeDomain());
    const double length = range->getEnd().getValueIn(TTimeDomain()) - rangeStart;
    TTime target;
    pixelToTime(destination->x, target);
    snapTime(target, INT_MIN, nullptr);
    const double timeOffset = target.getValueIn(TTimeDomain()) - rangeStart;
    int rowOffset = 0;
    int from = 0;
    int to = 0;
    if (!hasViewFlag(noRowsFlag) && rowFromPixel(origin->y, from) && rowFromPixel(destination->y, to))
        rowOffset = to - from;
    action.removeAttribute(originAttribute);
    action.removeAttribute(destinationAttribute);
    if (timeOffset == 0.0 && rowOffset == 0) return 1;
    std::vector<MEvent*> copies;
    if (!copyRangeToClipboard(false, move, &copies)) return -1;
    MCommandBatch batch(context->getRoot(), nullptr, false);
    if (move) {
        FSharedHolder<MAccessor> accessor(createVisibleEventAccessor(MAccessor::readMode));
        installRowFilter(accessor.get());
        MCommandBatch::EventList events;
        for (accessor ? accessor->first() : void(); accessor && !accessor->isDone();)
            events.push_back(accessor->next());
        accessor.reset();
        batch.eraseRange(context, rangeStart, length, false, &events, true);
    }
    const double localStart = context->toLocal(rangeStart);
    for (MEvent* copy : copies) {
        copy->setFlag(MEvent::positionLockedFlag, false);
        copy->setStart(copy->getStart() + localStart);
        context->setStart(copy, context->getStart(copy) + timeOffset);
        // Rows count down from the top, values up, unless the rows are reversed.
        if (rowOffset != 0) copy->setVertical(copy->getVertical() + rowOffset);
        batch.addCommand(new MInsertCommand(copy, context->getNode()));
    }
    auto* before = static_cast<PRangeSelection*>(range->clone());
    auto* after = static_cast<PRangeSelection*>(range->clone());
    TTime movedStart;
    TTime movedEnd;
    context->localToTime(context->toLocal(rangeStart + timeOffset), movedStart);
    context->localToTime(context->toLocal(rangeStart + length + timeOffset), movedEnd);
    after->setRange(movedStart, movedEnd);
    const int screenRows = hasViewFlag(reversedRowsFlag) ? rowOffset : -rowOffset;
    if (rowOffset != 0) after->shiftRows(screenRows);
    auto* editor = dynamic_cast<MTimeEditor*>(getTimeEditor());
    CmObject* model = editor ? static_cast<CmObject*>(editor->getModel()) : context;
    batch.addCommand(new PRangeSelectionMoveCommand(model, before, after));
    batch.performWithAction(&action, getTranslatedString(move ? &moveRangeTitle : &duplicateRangeTitle));
    return 1;
}

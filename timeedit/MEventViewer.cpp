#include "timeedit/MEventViewer.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MTransferMatrix.h"
#include "engine/MTransferTrack.h"
#include "graphed/GAction.h"
#include "graphed/GEditor.h"
#include "graphed/GTool.h"
#include "gui/application/UController.h"
#include "timeedit/MEventViewerAccessor.h"
#include "timeedit/MEventViewerSelection.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <limits>

TARVEX_DEFINE_CLASS(MEventViewer, MTimeView, 0)

UTranslationRecord MEventViewer::duplicateTitle { "Duplicate" };

namespace {

constexpr const char* editCategoryName { "Edit" };
constexpr const char* nudgeCategoryName { "Nudge" };
constexpr const char* actionNameAttribute { "Action Name" };

// Events that reach into the part: they start before its end and end at or after its start.
class PartRangeFilter : public MEventFilter {
public:
    PartRangeFilter(const MContext* context, double start, double end) : context(context), start(start), end(end) { }
    bool accept(const MEvent* event) override {
        return event->getStart() < end && context->getLocalEnd(event) >= start;
    }

private:
    const MContext* context { nullptr };
    double start { 0.0 };
    double end { 0.0 };
};

}  // namespace

MEventViewer::MEventViewer() = default;

MEventViewer::MEventViewer(const URect& frame, MEditContext* context, CmObject* model)
    : MTimeView(frame, context, model) {
    observeNode(context ? context->getNode() : nullptr);
    setWantsFocus(true);
    setViewerFlags(getViewerFlags() | GViewer::followsTool);
}

MEventViewer::~MEventViewer() {
    observeNode(nullptr);
    snapper.reset();
}

bool MEventViewer::setContext(MEditContext* newContext) {
    observeNode(newContext ? newContext->getNode() : nullptr);
    return MTimeView::setContext(newContext);
}

void MEventViewer::observeNode(MDataNode* node) {
    if (node == observedNode) return;
    if (observedNode) observedNode->removeDependent(this);
    observedNode = node;
    if (observedNode) observedNode->addDependent(this);
}

void MEventViewer::setSnapper(PSnapper* newSnapper) {
    if (newSnapper) newSnapper->retain();
    snapper.reset(newSnapper);
}

bool MEventViewer::isRange(GSelection* selection) const {
    return selection && selection->getKind() == GSelection::rangeKind;
}

bool MEventViewer::isShuffle() const {
    return snapper && snapper->isShuffle();
}

// ---- Events ------------------------------------------------------------------------------

MAccessor* MEventViewer::createEventAccessor(std::int32_t mode) {
    MAccessor* inner = MTimeView::createEventAccessor(mode);
    return inner ? new MEventViewerAccessor(inner) : nullptr;
}

MAccessor* MEventViewer::createVisibleEventAccessor(std::int32_t mode) {
    auto* accessor = static_cast<MEventViewerAccessor*>(createEventAccessor(mode));
    MEditContext* context = getContext();
    if (!accessor || !context->getParent() || !context->getEvent()) return accessor;
    const MEditContext* parent = context->getParent();
    MEvent* part = context->getEvent();
    const double start = context->toLocal(parent->getStart(part));
    const double end = context->toLocal(parent->getEnd(part));
    accessor->addOwnedFilter(std::make_unique<PartRangeFilter>(context, start, end));
    return accessor;
}

bool MEventViewer::acceptsObject(CmObject* object) {
    MEditContext* context = getContext();
    return context && object && context->canAccept(context->getEvent(), object);
}

bool MEventViewer::acceptsObject(const UPoint&, CmObject* object) {
    return acceptsDrop(object);
}

MEvent* MEventViewer::createEventForObject(CmObject* object, double time) {
    MEditContext* context = getContext();
    return context ? context->placeEvent(object, time) : nullptr;
}

MEvent* MEventViewer::findEventStartingAt(double localTime) {
    FSharedHolder<MAccessor> accessor(createEventAccessor(MAccessor::readMode));
    if (!accessor) return nullptr;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        if (event->getStart() == localTime) return event;
        if (event->getStart() > localTime) break;
    }
    return nullptr;
}

// ---- Selection ---------------------------------------------------------------------------

GSelection* MEventViewer::createSelection() {
    viewFlags |= selectionShownFlag;
    GTool* tool = getTool();
    if (tool && (tool->getSelectionKinds() & GSelection::rangeKind)) {
        auto* range = new PRangeSelection(this, hasViewFlag(noRowsFlag) ? nullptr : getVerticalScale());
        range->setCollectObjects(true);
        return range;
    }
    auto* selection = new MEventViewerSelection(this);
    selection->markStale();
    return selection;
}

void MEventViewer::markSelectionStale() {
    if (auto* selection = dynamic_cast<MEventViewerSelection*>(getSelection())) selection->markStale();
}

void MEventViewer::selectObject(CmObject* object, bool on) {
    GSelection* selection = getSelection();
    auto* event = dynamic_cast<MEvent*>(object);
    if (!selection || !event) return;
    if (auto* range = dynamic_cast<PRangeSelection*>(selection)) {
        if (!on) return;
        MEditContext* context = getContext();
        TTime start;
        TTime end;
        context->localToTime(event->getStart(), start);
        context->localToTime(context->getLocalEnd(event), end);
        range->extendRange(start, end);
        return;
    }
    if (on)
        selection->add(event);
    else
        selection->removeObject(event);
}

bool MEventViewer::selectAll(bool on) {
    GSelection* selection = getSelection();
    if (!selection) return false;
    selection->setNotify(false);
    if (!on) hideSelection(selection);
    if (auto* range = dynamic_cast<PRangeSelection*>(selection)) {
        if (!on) {
            range->removeAll();
        } else {
            FSharedHolder<MAccessor> accessor(createVisibleEventAccessor(MAccessor::readMode));
            MEditContext* context = getContext();
            if (accessor) accessor->first();
            if (accessor && !accessor->isDone()) {
                const double first = accessor->current()->getStart();
                accessor->last();
                MEvent* last = accessor->current();
                const bool points = context->getTrackFlags() & pointTrackFlag;
                const double end = points ? last->getStart() : context->getLocalEnd(last);
                TTime from;
                TTime to;
                context->localToTime(first, from);
                context->localToTime(end, to);
                if (range->getVerticalScale())
                    range->setRangeAndRows(from, to, 0, range->getRowCount() - 1);
                else
                    range->setRange(from, to);
            }
        }
    } else if (!on) {
        selection->removeAll();
    } else {
        FSharedHolder<MAccessor> accessor(createVisibleEventAccessor(MAccessor::readMode));
        for (accessor ? accessor->first() : void(); accessor && !accessor->isDone();) selection->add(accessor->next());
    }
    selection->setNotify(true);
    if (on) showSelection(selection);
    return true;
}

int MEventViewer::selectInLoop(bool query) {
    TransportDevice* device = TransportDevice::get();
    MEditContext* context = getContext();
    if (!device || !context) return -1;
    double start = std::max(context->toLocal(device->getLeftLocator().getValueIn(TTimeDomain())), 0.0);
    double end = context->toLocal(device->getRightLocator().getValueIn(TTimeDomain()));
    TTime viewEnd;
    if (getEndTime(viewEnd)) end = std::min(end, context->toLocal(viewEnd.getValueIn(TTimeDomain())));
    if (start >= end) return -1;
    GSelection* selection = getSelection();
    if (!selection) return -1;
    if (!query && !selection->isEmpty()) {
        selection->setNotify(false);
        hideSelection(selection);
        selection->removeAll();
    }
    if (auto* range = dynamic_cast<PRangeSelection*>(selection)) {
        if (query) return 1;
        TTime from;
        TTime to;
        context->localToTime(start, from);
        context->localToTime(end, to);
        range->setRange(from, to);
    } else {
        FSharedHolder<MAccessor> accessor(createVisibleEventAccessor(MAccessor::readMode));
        for (accessor ? accessor->first() : void(); accessor && !accessor->isDone();) {
            MEvent* event = accessor->next();
            if (event->getStart() > end) break;
            if (context->getLocalEnd(event) < start) continue;
            if (query) return 1;
            selection->add(event);
        }
        if (query) return 0;
    }
    selection->setNotify(true);
    showSelection(selection);
    return 1;
}

bool MEventViewer::getSelectionRange(GSelection* selection, TTime& start, TTime& end) {
    if (!selection) selection = getSelection();
    if (!selection || selection->getKind() != GSelection::listKind) return getSelectionTimes(selection, start, end);
    MEditContext* context = getContext();
    double earliest = std::numeric_limits<double>::max();
    double latest = -std::numeric_limits<double>::max();
    auto walk = selection->createIterator();
    bool any = false;
    while (!walk->isDone()) {
        auto* event = static_cast<MEvent*>(walk->next());
        earliest = std::min(earliest, event->getStart());
        latest = std::max(latest, context->getLocalEnd(event));
        any = true;
    }
    if (!any || earliest > latest) return false;
    start.assign(TTime(TTimeDomain(), context->toGlobal(earliest)));
    end.assign(TTime(TTimeDomain(), context->toGlobal(latest)));
    return true;
}

// ---- Notices and messages ----------------------------------------------------------------

void MEventViewer::update(CmObject* sender, FChangeMessage message) {
    MEditContext* context = getContext();
    MDataNode* node = context ? context->getNode() : nullptr;
    if (!context || sender != node) {
        if (context && sender == context) markSelectionStale();
        MTimeView::update(sender, message);
        return;
    }
    if (hasViewFlag(ignoreNextChangeFlag)) {
        setViewFlag(ignoreNextChangeFlag | keepSelectionCountFlag, false);
        return;
    }
    GSelection* selection = getSelection();
    if (auto* range = dynamic_cast<PRangeSelection*>(selection)) {
        setViewFlag(keepSelectionCountFlag, false);
        range->invalidateObjects();
    } else if (hasViewFlag(keepSelectionCountFlag)) {
        setViewFlag(keepSelectionCountFlag, false);
    } else {
        markSelectionStale();
    }
    double start = 0.0;
    double end = 0.0;
    if (node->getRange(start, end)) repaintLocalSpan(start, end, hasViewFlag(noExtentFlag) ? noExtentUpdateMargin : 0);
}

void MEventViewer::repaintLocalSpan(double start, double end, int leftMargin) {
    MEditContext* context = getContext();
    TTime from;
    TTime to;
    context->localToTime(start, from);
    context->localToTime(end, to);
    std::int32_t left = 0;
    std::int32_t right = 0;
    timeToPixel(from, left);
    timeToPixel(to, right);
    left -= leftMargin;
    if (right != std::numeric_limits<std::int32_t>::max()) ++right;
    URect visible;
    if (!getVisibleClientRect(visible)) return;
    URect area(std::max(left, visible.left), visible.top, std::min(right, visible.right), visible.bottom);
    if (!area.isEmpty()) redrawRect(area);
}

void MEventViewer::redrawChangedRange() {
    MEditContext* context = getContext();
    double start = 0.0;
    double end = 0.0;
    if (context && context->getNode() && context->getNode()->getRange(start, end))
        repaintLocalSpan(start, end, hasViewFlag(noExtentFlag) ? noExtentDrawMargin : 0);
}

int MEventViewer::handleMessage(FMessage* message) {
    if (message->isNamed(GEditor::navigationMessage) && !isRange(getSelection())) return onNavigation(message);
    const bool query = message->isId(GAction::canPerformMessage);
    if (query || message->isId(GAction::submitMessage)) {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (action) {
            const int answer = onAction(*action, query);
            if (answer != std::numeric_limits<int>::min()) return answer;
        }
    }
    return MTimeView::handleMessage(message);
}

int MEventViewer::onNavigation(FMessage* message) {
    const std::int32_t direction = message->getIntAttribute(GEditor::directionAttribute);
    const bool shift = message->getIntAttribute(GEditor::modifiersAttribute) & UController::shiftBit;
    if (direction == leftDirection || direction == rightDirection) {
        if (hasViewFlag(noHorizontalNavigationFlag)) return -1;
        navigateHorizontally(direction == rightDirection, shift);
        return 1;
    }
    if (direction != upDirection && direction != downDirection) return MTimeView::handleMessage(message);
    if (hasViewFlag(noVerticalNavigationFlag)) return -1;
    int amount = shift ? getLargeStep() : 1;
    if (hasViewFlag(reversedRowsFlag)) amount = -amount;
    if (direction == downDirection) amount = -amount;
    auto* name = dynamic_cast<CmString*>(message->getObjectAttribute(actionNameAttribute));
    navigateVertically(amount, name ? name->getChars() : nullptr);
    return 1;
}

int MEventViewer::onAction(GAction& action, bool query) {
    if (action.getCategory() != editCategoryName) {
        if (action.getCategory() != nudgeCategoryName) return std::numeric_limits<int>::min();
        if (!hasViewFlag(nudgeEnabledFlag)) return 0;
        if (!isRange(getSelection())) return nudgeSelection(action, query);
        return nudgeRangeSelection(action, query);
    }
    return onEditAction(action, query);
}

int MEventViewer::onSelectNone(bool query) {
    if (!query) {
        selectAll(false);
        return 2;
    }
    GSelection* selection = getSelection();
    return selection && !selection->isEmpty() ? 1 : 0;
}

int MEventViewer::onSelectionTransport(const GAction& action, bool query) {
    if (query) return onSelectNone(true);
    TTime start;
    TTime end;
    TransportDevice* device = TransportDevice::get();
    if (device && getSelectionRange(nullptr, start, end)) {
        if (isActionNamed(action, "Loop Selection"))
            device->setLocators(start, end, true);
        else
            device->setPosition(start);
    }
    return 1;
}

int MEventViewer::onEditAction(GAction& action, bool query) {
    if (isActionNamed(action, "Paste")) return paste(&action, query, nullptr, nullptr);
    if (isActionNamed(action, "Paste Time")) return pasteTime(action, query);
    if (isActionNamed(action, "Size")) return sizeEvents(action, query);
    if (isActionNamed(action, "Select All")) return query ? 1 : (selectAll(true), 1);
    if (isActionNamed(action, "Select None")) return onSelectNone(query);
    if (isActionNamed(action, "Select in Loop")) return selectInLoop(query);
    if (isActionNamed(action, "Loop Selection") || isActionNamed(action, "Locate Selection"))
        return onSelectionTransport(action, query);
    if (isActionNamed(action, "Mute Objects")) return muteEvents(action, true, query);
    if (isActionNamed(action, "Unmute Objects")) return muteEvents(action, false, query);
    if (isActionNamed(action, "Lock") || isActionNamed(action, "Unlock"))
        return hasViewFlag(lockEnabledFlag) ? lockEvents(action, isActionNamed(action, "Lock"), query) : 0;
    if (isActionNamed(action, "Split At Cursor")) return hasViewFlag(noSplitFlag) ? 0 : splitAtCursor(action, query);
    if (isActionNamed(action, "Split Loop")) return hasViewFlag(noSplitFlag) ? 0 : splitLoop(action, query);
    if (isActionNamed(action, "Open")) return openEvents(action, query);
    if (isActionNamed(action, "Split")) return splitEvents(action, query);
    GSelection* selection = getSelection();
    if (!selection) return 0;
    if (isRange(selection)) {
        if (hasViewFlag(noRangeEditsFlag)) return -1;
        return editRange(action, query);
    }
    return onObjectAction(action, query);
}

int MEventViewer::onObjectAction(GAction& action, bool query) {
    if (isActionNamed(action, "Move")) return moveOrCopyEvents(action, query);
    if (isActionNamed(action, "Duplicate")) {
        if (action.getObjectAttribute(destinationAttribute)) return moveOrCopyEvents(action, query);
        return duplicateEvents(action, query);
    }
    if (isActionNamed(action, "Repeat")) {
        const int answer = repeatEvents(action, query);
        return query ? answer : (answer > 0 ? 1 : -1);
    }
    if (isActionNamed(action, "Move to Cursor")) return moveToCursor(action, query);
    if (isActionNamed(action, "Delete")) return deleteEvents(action, query);
    if (isActionNamed(action, "Cut")) return cutEvents(action, query);
    if (isActionNamed(action, "Copy")) return copyEvents(action, query);
    if (isActionNamed(action, "Move to Front")) return moveToFrontOrBack(action, true, query);
    if (isActionNamed(action, "Move to Back")) return moveToFrontOrBack(action, false, query);
    return std::numeric_limits<int>::min();
}

bool MEventViewer::layoutSubviews(const URect& oldClientRect) {
    const bool done = MTimeView::layoutSubviews(oldClientRect);
    const int height = getClientRect().getHeight();
    if (hasViewFlag(redrawOnHeightFlag) && height != lastClientHeight) invalidateRect(getClientRect());
    lastClientHeight = height;
    return done;
}

bool MEventViewer::didDisappear(UView* superview) {
    if (GSelection* selection = getSelection()) {
        selection->setNotify(false);
        selection->removeAll();
    }
    return MTimeView::didDisappear(superview);
}

// ---- Transfer ----------------------------------------------------------------------------

MTransferMatrix* MEventViewer::createTransferData(GSelection* selection) {
    MEditContext* context = getContext();
    if (!context || !context->getEvent()) return nullptr;
    if (!selection) selection = getSelection();
    std::vector<MEvent*> copies;
    if (isRange(selection))
        copyRangeToClipboard(false, false, &copies);
    else
        collectSelection(collectCopies, copies);
    if (copies.empty()) return nullptr;
    double earliest = std::numeric_limits<double>::max();
    double latest = -std::numeric_limits<double>::max();
    for (MEvent* copy : copies) {
        earliest = std::min(earliest, copy->getStart());
        latest = std::max(latest, context->getLocalEnd(copy));
    }
    auto* track = new MTransferTrack(context, 0);
    for (MEvent* copy : copies) {
        copy->setStart(copy->getStart() - earliest);
        copy->setSelected(false);
        track->addEvent(copy);
    }
    auto* matrix = new MTransferMatrix;
    matrix->addTrack(track);
    const double start = context->toGlobal(earliest);
    matrix->setStart(start);
    matrix->setLength(context->toGlobal(latest) - start);
    return matrix;
}

bool MEventViewer::acceptsDrop(CmObject* object) {
    auto* matrix = dynamic_cast<MTransferMatrix*>(object);
    MEditContext* context = getContext();
    if (!matrix) return acceptsObject(object);
    if (!context || !context->getEvent()) return false;
    MTransferTrack* track = matrix->findTrack(context->getEvent()->getClassName());
    if (!track || !MContext::sameDomain(track->getTimeDomain(), context->getTimeDomain())) return false;
    for (MEvent* event : track->getEvents())
        if (acceptsObject(event)) return true;
    return false;
}

bool MEventViewer::isActionNamed(const GAction& action, const char* name) {
    return action.getName() == name;
}

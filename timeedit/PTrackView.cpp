#include "timeedit/PTrackView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/MTrackEvent.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSelection.h"
#include "graphed/GTool.h"
#include "gui/application/UController.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "timeedit/PEventManipulators.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTime.h"

#include <climits>
#include <typeinfo>

TARVEX_DEFINE_CLASS(PTrackView, MTimeView, 0)

PTrackView::PTrackView() = default;

PTrackView::PTrackView(MTrackEvent* track, MEditContext* context)
    : MTimeView(URect(0, 0, initialWidth, initialHeight), context, track ? track->getNode() : nullptr), track(track) {
}

PTrackView::~PTrackView() {
    if (entry) entry->removeView(this);
}

void PTrackView::setTrackListEntry(PTrackListEntry* newEntry) {
    if (newEntry) newEntry->retain();
    entry.reset(newEntry);
}

PTrackViewList* PTrackView::getList() const {
    UView* above = getSuperview();
    // Asked several times for every event drawn: a list of exactly this class needs no search of the hierarchy.
    if (above && typeid(*above) == typeid(PTrackViewList)) return static_cast<PTrackViewList*>(above);
    return dynamic_cast<PTrackViewList*>(above);
}

PSnapper* PTrackView::getSnapper() const {
    PTrackViewList* list = getList();
    return list ? list->getSnapper() : nullptr;
}

GTool* PTrackView::getListTool() const {
    PTrackViewList* list = getList();
    return list ? list->getTool() : nullptr;
}

void PTrackView::refreshListSelection() {
    if (PTrackViewList* list = getList()) list->refreshSelectionInfo();
}

// ---- Colours -----------------------------------------------------------------------------

UColor PTrackView::getLaneColor() const {
    if (PTimeEditor::isColorizeEventBackground() || !entry) return UColor(UColor::Named::black);
    return entry->getColor();
}

UColor PTrackView::getEventColor() const {
    if (PTimeEditor::isColorizeEventBackground() && entry && entry->getColor().getRgb() != 0) return entry->getColor();
    return UColor(UColor::Named::gray50);
}

bool PTrackView::usesDefaultEventColor() const {
    return getEventColor().equals(UColor(UColor::Named::gray50));
}

// ---- Times and events --------------------------------------------------------------------

int PTrackView::columnOf(double globalSeconds) const {
    return columnOfSeconds(globalSeconds);
}

double PTrackView::secondsAt(int column) const {
    return secondsAtColumn(column);
}

double PTrackView::eventStart(const MEvent* event) const {
    MEditContext* context = getContext();
    return context ? context->getStart(event) : event->getStart();
}

double PTrackView::eventEnd(const MEvent* event) const {
    MEditContext* context = getContext();
    return context ? context->getEnd(event) : event->getStart() + event->getLength();
}

std::vector<MEvent*> PTrackView::laneEvents() {
    std::vector<MEvent*> events;
    FSharedHolder<MAccessor> accessor(createEventAccessor(MAccessor::readMode));
    if (!accessor) return events;
    for (accessor->first(); !accessor->isDone();) events.push_back(accessor->next());
    return events;
}

MEvent* PTrackView::firstEnabledEvent() {
    for (MEvent* event : laneEvents())
        if (event->isEnabled()) return event;
    return nullptr;
}

// ---- Hit testing -------------------------------------------------------------------------

CmObject* PTrackView::findObjectAt(const UPoint& point) {
    const double t = secondsAt(point.x);
    MEvent* top = nullptr;
    for (MEvent* event : laneEvents()) {
        const double start = eventStart(event);
        if (start > t) break;
        // Later events are drawn over earlier ones; the last that covers t is on top.
        if (event->isEnabled() && eventEnd(event) >= t) top = event;
    }
    return top;
}

bool PTrackView::collectObjectsInRect(const URect& rect, CmContainer& out) {
    const double left = secondsAt(rect.left);
    const double right = secondsAt(rect.right);
    bool added = false;
    for (MEvent* event : laneEvents()) {
        const double start = eventStart(event);
        if (start > right) break;
        if (event->isEnabled() && start < right && eventEnd(event) > left) added = out.add(event) || added;
    }
    return added;
}

bool PTrackView::getObjectRect(CmObject* object, URect& out) {
    auto* event = dynamic_cast<MEvent*>(object);
    if (!event) return false;
    out = URect(columnOf(eventStart(event)), laneInset, columnOf(eventEnd(event)), getFrame().getHeight() - laneInset);
    return true;
}

bool PTrackView::getSelectionRect(GSelection* selection, URect& out) {
    if (!selection) selection = getSelection();
    int smallest = INT_MAX;
    int largest = INT_MIN;
    if (selection) {
        for (MEvent* event : laneEvents()) {
            if (!selection->includes(event)) continue;
            smallest = std::min(smallest, columnOf(eventStart(event)));
            largest = std::max(largest, columnOf(eventEnd(event)));
        }
    }
    if (smallest < largest) {
        out = URect(smallest, 0, largest, getFrame().getHeight());
        return true;
    }
    out = URect();
    return false;
}

bool PTrackView::getSelectionTimes(GSelection* selection, TTime& start, TTime& end) {
    if (!selection) selection = getSelection();
    if (!selection || selection->getKind() != GSelection::listKind)
        return MTimeView::getSelectionTimes(selection, start, end);
    double first = 0.0;
    double last = 0.0;
    bool any = false;
    for (MEvent* event : laneEvents()) {
        if (!event->isSelected()) continue;
        first = any ? std::min(first, eventStart(event)) : eventStart(event);
        last = any ? std::max(last, eventEnd(event)) : eventEnd(event);
        any = true;
    }
    if (!any) return false;
    start.assign(TTime(TTimeDomain(), first));
    end.assign(TTime(TTimeDomain(), last));
    return true;
}

// ---- Selection ---------------------------------------------------------------------------

GSelection* PTrackView::getSelection() {
    PTrackViewList* list = getList();
    return list ? list->getSelection() : nullptr;
}

bool PTrackView::showSelection(GSelection* selection) {
    laneFlags |= selectionShownFlag;
    return repaintSelection(selection);
}

bool PTrackView::hideSelection(GSelection* selection) {
    laneFlags &= ~selectionShownFlag;
    return repaintSelection(selection);
}

bool PTrackView::repaintSelection(GSelection* selection) {
    URect rect;
    getSelectionRect(selection, rect);
    if (rect.left > 0) rect.left -= 1;
    if (rect.right != INT_MAX) rect.right += 1;
    URect visible;
    if (getVisibleClientRect(visible) && rect.intersect(visible) && !rect.isEmpty()) redrawRect(rect);
    return true;
}

// ---- Snapping ----------------------------------------------------------------------------

bool PTrackView::constrainPoint(UPoint& point, CmObject*) {
    if (PSnapper* snap = getSnapper()) snap->snapPoint(point.x, nullptr);
    point.y = 0;
    return true;
}

bool PTrackView::snapTime(TTime& time, std::int32_t row, CmObject* context) {
    if (PSnapper* snap = getSnapper()) snap->snap(time, context);
    if (row >= 0 && PSnapper::isSnapToZeroCrossing()) {
        std::int32_t column = 0;
        PTimeView::timeToPixel(time, column);
        auto* event = dynamic_cast<MEvent*>(findObjectAt(UPoint(column, row)));
        MEditContext* edit = getContext();
        MEventEditHandler* handler = edit ? edit->getEditHandler() : nullptr;
        double seconds = time.getValue();
        if (event && handler && handler->adjustTime(edit, event, seconds)) time.setValue(seconds);
    }
    if (time.getValue() < 0.0) time.setValue(0.0);
    return true;
}

bool PTrackView::acceptsObject(const UPoint&, CmObject* object) {
    MEditContext* context = getContext();
    return context && context->canAccept(context->getEvent(), object);
}

// ---- Manipulators and messages -----------------------------------------------------------

GManipulator* PTrackView::createManipulatorFor(GTool* tool, const UPoint& point) {
    if (!tool) return nullptr;
    UController* controller = UController::get();
    const int modifiers = controller ? controller->pollModifiers() : 0;
    const int slipKeys = UController::controlBit | UController::shiftBit;
    if (tool->isKindOf("GSelectTool") && (modifiers & slipKeys) == slipKeys) return slipManipulator(point);
    if (tool->isKindOf("GLineTool")) return new GNullManipulator(true);
    if (tool->isKindOf("GDrawTool")) return drawManipulator(point);
    return nullptr;
}

GManipulator* PTrackView::slipManipulator(const UPoint& point) {
    auto* event = dynamic_cast<MEvent*>(findObjectAt(point));
    PEventManipulators* maker = PEventManipulators::get();
    const bool allowed = (laneFlags & slipEditingFlag) && track && !track->isLocked() && event && !event->isMuted() &&
                         !event->hasFlag(MEvent::positionLockedFlag);
    GManipulator* slip =
        allowed && maker ? maker->createSlipManipulator(this, point, event, &drawEventRoutine) : nullptr;
    return slip ? slip : new GNullManipulator(true);
}

int PTrackView::handleMessage(FMessage* message) {
    if (message->isNamed(requestFocusMessage)) return onRequestFocus();
    return MTimeView::handleMessage(message);
}

int PTrackView::onRequestFocus() {
    PTrackViewList* list = getList();
    if (!list) return 1;
    GSelection* selection = list->getSelection();
    if (selection && selection->getKind() == GSelection::listKind) {
        selection->setNotify(false);
        list->hideSelection(selection);
        selection->removeAll();
        if (MEvent* first = firstEnabledEvent()) {
            selection->add(first);
            URect rect;
            list->getObjectRect(first, rect);
            list->scrollPointIntoView(UPoint(rect.left - focusScrollMargin, rect.top - focusScrollMargin));
            list->showSelection(selection);
        }
        selection->setNotify(true);
        list->refreshSelectionInfo();
    }
    if (UController* controller = UController::get()) controller->focusView(list);
    return 1;
}

void PTrackView::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == getModel()) {
        repaintChangedRange();
        // Events an edit took off the track or put on it may have been selected, which the
        // selection hears nothing of: the info line shows what is selected now.
        PTrackViewList* list = getList();
        if (list && (static_cast<MDataNode*>(getModel())->getChangeFlags() & MDataNode::contentsChanged))
            list->showSelectionInInfo();
    }
    MTimeView::update(sender, message);
}

void PTrackView::repaintChangedRange() {
    auto* node = static_cast<MDataNode*>(getModel());
    double start = 0.0;
    double end = 0.0;
    MEditContext* context = getContext();
    if (!node->getRange(start, end) || !context) return;
    int left = columnOf(context->toGlobal(start));
    int right = columnOf(context->toGlobal(end));
    URect visible;
    if (!getVisibleClientRect(visible)) return;
    if (left > visible.left) left -= updateMargin;
    if (right < visible.right) right += updateMargin;
    URect area(left, 0, right, getFrame().getHeight());
    if (area.intersect(visible) && !area.isEmpty()) redrawRect(area);
}

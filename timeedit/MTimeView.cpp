#include "timeedit/MTimeView.h"

#include "collect/CmContainer.h"
#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "graphed/GAction.h"
#include "gui/windows/UWindow.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeScale.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"

#include <cmath>
#include <vector>

TARVEX_DEFINE_CLASS(MTimeView, PTimeView, 0)

namespace {

PRangeSelection* asRange(GSelection* selection) {
    return selection && selection->isKindOf("PRangeSelection") ? static_cast<PRangeSelection*>(selection) : nullptr;
}

// Drawing held back for a compound change, restored (and painted when it was
// not held before) at the end.
class HeldDrawing {
public:
    explicit HeldDrawing(UWindow* window)
        : window(window), wasDeferred(window && (window->getState() & UWindow::DrawingDeferred)) {
        if (window) window->setDrawingDeferred(true);
    }
    ~HeldDrawing() {
        if (!window) return;
        window->setDrawingDeferred(wasDeferred);
        if (!wasDeferred) window->paint(false);
    }
    HeldDrawing(const HeldDrawing&) = delete;
    HeldDrawing& operator=(const HeldDrawing&) = delete;

private:
    UWindow* window { nullptr };
    bool wasDeferred { false };
};

struct NudgeStep {
    const char* name;
    int startSign;
    int endSign;
};

constexpr NudgeStep nudgeSteps[] {
    { "Left", -1, -1 },      { "Right", 1, 1 },     { "Start Left", -1, 0 },
    { "Start Right", 1, 0 }, { "End Left", 0, -1 }, { "End Right", 0, 1 },
};

}  // namespace

MTimeView::MTimeView() = default;

MTimeView::MTimeView(const URect& frame, MEditContext* context, CmObject* model) : PTimeView(frame, model) {
    setContext(context);
}

MTimeView::~MTimeView() {
    setContext(nullptr);
}

bool MTimeView::setContext(MEditContext* newContext) {
    if (newContext) newContext->retain();
    context.reset(newContext);
    return true;
}

MAccessor* MTimeView::createEventAccessor(std::int32_t mode) {
    if (!context || !context->getNode()) return nullptr;
    return context->getNode()->createAccessor(mode);
}

// ---- Times -------------------------------------------------------------------------------

bool MTimeView::getStartTime(TTime& out) {
    if (!context) return false;
    MEvent* event = context->getEvent();
    const MEditContext* parent = context->getParent();
    if (parent && event && event->getOffset() != 0.0)
        out.assign(TTime(TTimeDomain(), parent->getStart(event)));
    else
        out.assign(context->getOrigin());
    return true;
}

bool MTimeView::getEndTime(TTime& out) {
    if (!context) return false;
    out.assign(context->getSecondTime());
    return true;
}

void MTimeView::timeToPixel(const TTime& time, std::int32_t& column) const {
    if (!context || context->getOrigin().getValue() == 0.0) return PTimeView::timeToPixel(time, column);
    TTime global;
    context->toGlobalTime(time, global);
    PTimeView::timeToPixel(global, column);
}

void MTimeView::pixelToTime(std::int32_t column, TTime& out) const {
    PTimeView::pixelToTime(column, out);
    if (!context || context->getOrigin().getValue() == 0.0) return;
    const TTime global(out);
    context->toLocalTime(global, out);
}

int MTimeView::columnOf(double seconds) const {
    return columnOfSeconds(seconds);
}

MEvent* MTimeView::laneEvent() const {
    return context ? context->getEvent() : nullptr;
}

bool MTimeView::getSelectionTimes(GSelection* selection, TTime& start, TTime& end) {
    if (!selection) selection = getSelection();
    if (PRangeSelection* range = asRange(selection)) {
        if (!context) return false;
        context->toGlobalTime(range->getStart(), start);
        context->toGlobalTime(range->getEnd(), end);
        return true;
    }
    URect rect;
    if (!selection || !getTimeScale() || !getSelectionRect(selection, rect)) return false;
    getTimeScale()->pixelToTime(rect.left, start);
    getTimeScale()->pixelToTime(rect.right, end);
    return true;
}

bool MTimeView::getSelectionReferenceTime(GSelection* selection, TTime& out) {
    if (!selection) selection = getSelection();
    if (!selection || !context) return false;
    if (PRangeSelection* range = asRange(selection)) {
        context->toGlobalTime(range->getStart(), out);
        return true;
    }
    std::unique_ptr<CmIterator> walk = selection->createIterator();
    CmObject* first = walk && !walk->isDone() ? walk->current() : nullptr;
    if (!first || !first->isKindOf("MEvent")) return false;
    auto* event = static_cast<MEvent*>(first);
    if (selection->getCount() == 1)
        out.assign(TTime(TTimeDomain(), context->eventToGlobal(event, event->getSecondaryOffset())));
    else
        out.assign(TTime(TTimeDomain(), context->getStart(event)));
    return true;
}

bool MTimeView::collectObjectsInRangeSelection(CmContainer& objects) {
    PRangeSelection* range = asRange(getSelection());
    if (!range || range->getCount() <= 0 || !context) return false;
    TTime start;
    TTime end;
    getSelectionTimes(range, start, end);
    const double from = start.getValueIn(TTimeDomain());
    const double to = end.getValueIn(TTimeDomain());
    FSharedHolder<MAccessor> accessor(createEventAccessor(MAccessor::readMode));
    if (!accessor) return false;
    bool added = false;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        const double s = context->getStart(event);
        if (s > to) break;
        const double e = context->getEnd(event);
        if (s >= to || e <= from || !event->isEnabled()) continue;
        const double overlap = s < from ? e - from : to - s;
        if (overlap <= minimumOverlapSeconds) continue;
        objects.add(event);
        added = true;
    }
    return added;
}

// The mode selects what snapping the subclasses apply; the base snaps by the scale.
bool MTimeView::getPositionText(const UPoint& point, std::int32_t, CmText& out) {
    TTime time;
    pixelToTime(point.x, time);
    snapTime(time, point.y, nullptr);
    FSharedHolder<TTimeValue> value(new TTimeValue(time, true));
    value->toString(out);
    return true;
}

// ---- Neighbour edges ---------------------------------------------------------------------

double MTimeView::findNeighbourEventTime(double t, bool next) {
    UView* first = getFirstSubview();
    if (first && first->isKindOf("MTimeView")) return laneNeighbourTime(t, next);
    return ownNeighbourTime(t, next);
}

double MTimeView::ownNeighbourTime(double t, bool next) {
    if (MEvent* event = laneEvent(); event && event->hasFlag(MEvent::mutedFlag)) return t;
    if (!next && t == 0.0) return 0.0;
    FSharedHolder<MAccessor> accessor(createEventAccessor(MAccessor::readMode));
    if (!accessor || !context) return next ? t : 0.0;
    const int here = columnOf(t);
    bool haveStart = false;
    bool haveEnd = false;
    double start = 0.0;
    double end = 0.0;
    if (next) {
        for (accessor->first(); !accessor->isDone() && !(haveStart && haveEnd);) {
            MEvent* event = accessor->next();
            const double s = context->getStart(event);
            const double e = context->getEnd(event);
            if (!haveStart && columnOf(s) > here) haveStart = true, start = s;
            if (!haveEnd && columnOf(e) > here) haveEnd = true, end = e;
        }
        if (haveStart && haveEnd) return std::min(start, end);
        return haveStart ? start : haveEnd ? end : t;
    }
    for (accessor->last(); !accessor->isDone() && !(haveStart && haveEnd);) {
        MEvent* event = accessor->previous();
        const double s = context->getStart(event);
        const double e = context->getEnd(event);
        if (!haveStart && columnOf(s) < here) haveStart = true, start = s;
        if (!haveEnd && columnOf(e) < here) haveEnd = true, end = e;
    }
    if (haveStart && haveEnd) return std::max(start, end);
    return haveStart ? start : haveEnd ? end : 0.0;
}

double MTimeView::laneNeighbourTime(double t, bool next) {
    const int here = columnOf(t);
    std::vector<MTimeView*> lanes;
    for (UView* subview = getFirstSubview(); subview; subview = getNextSubview(subview))
        if (subview->isKindOf("MTimeView")) lanes.push_back(static_cast<MTimeView*>(subview));
    bool anySelected = false;
    for (MTimeView* lane : lanes)
        if (MEvent* event = lane->laneEvent()) anySelected = anySelected || event->isSelected();
    double result = t;
    bool found = false;
    for (MTimeView* lane : lanes) {
        MEvent* event = lane->laneEvent();
        if (anySelected && event && !event->isSelected()) continue;
        const double d = lane->ownNeighbourTime(t, next);
        if (columnOf(d) == here) continue;
        if (!found || std::fabs(d - t) < std::fabs(result - t)) result = d;
        found = true;
    }
    return result;
}

// ---- Nudging -----------------------------------------------------------------------------

int MTimeView::nudgeRangeSelection(const GAction& action, bool query) {
    PRangeSelection* range = asRange(getSelection());
    PTimeScale* scale = getTimeScale();
    if (!range || !scale || !context) return -1;
    const double d = scale->getSnapLength();
    if (d == 0.0 || !std::isfinite(d)) return -1;
    if (query) return 1;
    const NudgeStep* step = nullptr;
    for (const NudgeStep& candidate : nudgeSteps)
        if (action.getName() == candidate.name) step = &candidate;
    if (!step) return -1;
    TTime start;
    TTime end;
    getSelectionTimes(range, start, end);
    const TTimeDomain& units = scale->getDisplayDomain();
    const TTime movedStart(units, start.getValueIn(units) + step->startSign * d);
    const TTime movedEnd(units, end.getValueIn(units) + step->endSign * d);
    URect before;
    range->getRect(before);
    TTime localStart;
    TTime localEnd;
    context->toLocalTime(movedStart, localStart);
    context->toLocalTime(movedEnd, localEnd);
    HeldDrawing held(getWindow());
    range->setRange(localStart, localEnd);
    URect after;
    range->getRect(after);
    before.unionWith(after);
    before.left -= nudgeInvalidateMargin;
    before.right += nudgeInvalidateMargin;
    invalidateRect(before);
    return 1;
}

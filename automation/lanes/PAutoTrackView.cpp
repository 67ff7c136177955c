#include "automation/lanes/PAutoTrackView.h"

#include "automation/MAutoListNode.h"
#include "automation/MAutoParamEditHandler.h"
#include "automation/MAutoReduction.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "automation/lanes/PAutoInfoView.h"
#include "automation/lanes/PAutoTrackControls.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "devices/PController.h"
#include "engine/MAccessor.h"
#include "engine/MEditContext.h"
#include "graphed/GSelection.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/values/UValue.h"
#include "program/PComponentRegistry.h"
#include "program/PViewClass.h"
#include "timeedit/PEventDrawing.h"
#include "timeedit/PTrackListEntry.h"
#include "transport/TTime.h"

#include <algorithm>
#include <climits>
#include <memory>

TARVEX_DEFINE_CLASS(PAutoTrackView, PTrackView, 0)

namespace {

bool registerAutomationLaneViews() {
    PAutoTrackView::registerViews();
    return true;
}

const FInitializer automationLaneHook(&registerAutomationLaneViews, PAutoTrackView::startUpHookName);

}  // namespace

bool PAutoTagFilter::accept(const MEvent* event) {
    const auto* point = dynamic_cast<const MParamEvent*>(event);
    return point && point->getTag() == tag;
}

PAutoTrackView::PAutoTrackView() = default;

PAutoTrackView::PAutoTrackView(MAutomationTrackEvent* track, MEditContext* context) : PTrackView(track, context) {
    setLaneFlags(getLaneFlags() | noOverlapMarksFlag);
    if (track) track->addDependent(this);
    MAutomationTrack* automation = getAutomationTrack();
    if (automation) {
        PController* controller = automation->getController();
        std::int32_t first = -1;
        if (automation->getParameterCount() == 0 && controller) {
            first = controller->getParameterId(0);
            const UValue* value = first >= 0 ? controller->getParameter(first) : nullptr;
            if (first >= 0) automation->addParameter(first, value ? value->getNormalized() : 0.0f);
        } else {
            automation->getParameterTag(0, first);
        }
        tag = first;
        filter.tag = tag;
        readValue = automation->getAutomation().getReadValue();
        if (readValue) {
            readValue->retain();
            readValue->addDependent(this);
        }
    }
    installEditHandler();
    bindLiveValue();
}

PAutoTrackView::~PAutoTrackView() {
    dropDrag();
    unbindLiveValue();
    if (readValue) {
        readValue->removeDependent(this);
        readValue->release();
    }
    if (MAutomationTrackEvent* track = getAutoTrack()) track->removeDependent(this);
}

// ---- The model ----------------------------------------------------------------------------

MAutomationTrackEvent* PAutoTrackView::getAutoTrack() const {
    return dynamic_cast<MAutomationTrackEvent*>(getTrack());
}

MAutomationTrack* PAutoTrackView::getAutomationTrack() const {
    MAutomationTrackEvent* track = getAutoTrack();
    return track ? track->getAutomationTrack() : nullptr;
}

MAutoListNode* PAutoTrackView::getPointList() const {
    MAutomationTrackEvent* track = getAutoTrack();
    return track ? track->getPointList() : nullptr;
}

int PAutoTrackView::getReductionMode() const {
    MAutomationTrack* automation = getAutomationTrack();
    return automation ? automation->getReductionMode(tag) : MAutomationTrack::reduceLine;
}

bool PAutoTrackView::isReadOn() const {
    MAutomationTrack* automation = getAutomationTrack();
    return automation && automation->getAutomation().getRead();
}

bool PAutoTrackView::isLocked() const {
    MTrackEvent* track = getTrack();
    return !track || track->isLocked();
}

bool PAutoTrackView::isEditable() const {
    MAutomationTrack* automation = getAutomationTrack();
    return tag >= 0 && automation && automation->isActive();
}

void PAutoTrackView::takeTag(std::int32_t newTag) {
    tag = newTag;
    filter.tag = tag;
    installEditHandler();
    bindLiveValue();
}

std::int32_t PAutoTrackView::rowTag() const {
    PTrackListEntry* row = getTrackListEntry();
    MAutomationTrack* automation = getAutomationTrack();
    const std::int32_t stored = row ? row->getReservedIndex() : -1;
    return stored >= 0 && automation && automation->findParameter(stored) >= 0 ? stored : -1;
}

void PAutoTrackView::setTrackListEntry(PTrackListEntry* newEntry) {
    PTrackView::setTrackListEntry(newEntry);
    if (const std::int32_t stored = rowTag(); stored >= 0 && stored != tag) {
        takeTag(stored);
        redraw();
    }
}

void PAutoTrackView::selectParameter(std::int32_t newTag) {
    if (tag >= 0 && newTag != tag) deselectOwnPoints();
    takeTag(newTag);
    redraw();
}

// Pasted and placed points take the lane's tag: the lane's context gets a handler of its own.
void PAutoTrackView::installEditHandler() {
    MEditContext* context = getContext();
    if (!context) return;
    auto* current = dynamic_cast<MAutoParamEditHandler*>(context->getEditHandler());
    MAutomationTrackEvent* track = getAutoTrack();
    const bool shared = !current || (track && current == track->getEditHandler());
    if (shared)
        context->setEditHandler(std::make_unique<MAutoParamEditHandler>(tag));
    else
        current->setTag(tag);
}

void PAutoTrackView::bindLiveValue() {
    unbindLiveValue();
    MAutomationTrack* automation = getAutomationTrack();
    PController* controller = automation && automation->isActive() ? automation->getController() : nullptr;
    UValue* value = controller && tag >= 0 ? controller->getParameter(tag) : nullptr;
    if (!value) return;
    liveValue = value;
    liveValue->retain();
    liveValue->addDependent(this);
}

void PAutoTrackView::unbindLiveValue() {
    if (!liveValue) return;
    liveValue->removeDependent(this);
    liveValue->release();
    liveValue = nullptr;
}

void PAutoTrackView::deselectOwnPoints() {
    GSelection* selection = getSelection();
    if (!selection) return;
    bool any = false;
    for (MEvent* event : laneEvents())
        if (selection->includes(event)) any = selection->removeObject(event) || any;
    if (any) selection->changeDone();
}

MAccessor* PAutoTrackView::createEventAccessor(std::int32_t mode) {
    MAccessor* accessor = PTrackView::createEventAccessor(mode);
    if (accessor && tag >= 0) accessor->setFilter(&filter);
    return accessor;
}

std::vector<MParamEvent*> PAutoTrackView::tagPoints() const {
    MAutoListNode* list = getPointList();
    return list && tag >= 0 ? MAutoReduction::pointsOf(*list, tag) : std::vector<MParamEvent*>();
}

// The list keeps its points in time order, every tag mixed: the search runs over the whole
// list, then steps to the nearest point of the tag.
MParamEvent* PAutoTrackView::firstPointFrom(double globalSeconds) const {
    MAutoListNode* list = getPointList();
    if (!list || tag < 0) return nullptr;
    MEditContext* context = getContext();
    const double local = context ? context->toLocal(globalSeconds) : globalSeconds;
    int low = 0;
    int high = list->getEventCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (list->getEventAt(middle)->getStart() < local)
            low = middle + 1;
        else
            high = middle;
    }
    for (int index = low; index < list->getEventCount(); ++index) {
        auto* point = dynamic_cast<MParamEvent*>(list->getEventAt(index));
        if (point && point->getTag() == tag) return point;
    }
    return nullptr;
}

MParamEvent* PAutoTrackView::lastPointBefore(double globalSeconds) const {
    if (MParamEvent* next = firstPointFrom(globalSeconds)) return next->previousSameTag();
    MAutoListNode* list = getPointList();
    if (!list) return nullptr;
    for (int index = list->getEventCount() - 1; index >= 0; --index) {
        auto* point = dynamic_cast<MParamEvent*>(list->getEventAt(index));
        if (point && point->getTag() == tag) return point;
    }
    return nullptr;
}

float PAutoTrackView::curveValueAt(double globalSeconds) const {
    MParamEvent* before = lastPointBefore(globalSeconds + neighbourGap);
    MParamEvent* after = before ? before->nextSameTag() : firstPointFrom(globalSeconds);
    MAutomationTrack* automation = getAutomationTrack();
    const float entry = automation ? automation->getParameterValue(tag) : 0.0f;
    const int mode = getReductionMode();
    if (!after || mode == MAutomationTrack::reduceSteps) return before ? before->getValue() : entry;
    const double fromTime = before ? eventStart(before) : 0.0;
    const float fromValue = before ? before->getValue() : entry;
    const double toTime = eventStart(after);
    if (toTime <= fromTime) return after->getValue();
    const double share = (globalSeconds - fromTime) / (toTime - fromTime);
    return static_cast<float>(fromValue + (after->getValue() - fromValue) * std::clamp(share, 0.0, 1.0));
}

int PAutoTrackView::valueToY(float value, int height, int mode) {
    const int span = height - 2 * laneInset;
    if (mode == MAutomationTrack::reduceKind4) return laneInset + static_cast<int>(value * span);
    return height - laneInset - static_cast<int>(value * span);
}

float PAutoTrackView::yToValue(int y, int height, int mode) {
    const int span = std::max(1, height - 2 * laneInset);
    const float raw = mode == MAutomationTrack::reduceKind4 ? static_cast<float>(y - laneInset) / span
                                                            : static_cast<float>(height - laneInset - y) / span;
    const float value = std::clamp(raw, 0.0f, 1.0f);
    if (mode == MAutomationTrack::reduceSteps) return value > 0.5f ? 1.0f : 0.0f;
    return value;
}

int PAutoTrackView::pointX(const MParamEvent* point) const {
    return columnOf(eventStart(point));
}

int PAutoTrackView::pointY(const MParamEvent* point) const {
    return valueToY(point->getValue(), getFrame().getHeight(), getReductionMode());
}

// ---- Changes --------------------------------------------------------------------------------

void PAutoTrackView::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == getTrack()) {
        MAutomationTrack* automation = getAutomationTrack();
        if (automation && automation->isActive() && !liveValue) bindLiveValue();
        redraw();
    } else if (sender && sender == liveValue) {
        MAutomationTrack* automation = getAutomationTrack();
        if (!isReadOn() || !automation || !automation->hasParameterData(tag)) redraw();
        return;
    } else if (sender && sender == readValue) {
        if (!isReadOn()) {
            deselectOwnPoints();
            bindLiveValue();
        }
        redraw();
        return;
    }
    PTrackView::update(sender, message);
}

// ---- Hit tests ------------------------------------------------------------------------------

MParamEvent* PAutoTrackView::pointNear(const UPoint& point) const {
    if (tag < 0) return nullptr;
    for (MParamEvent* candidate = firstPointFrom(secondsAt(point.x - hitDistance)); candidate;
         candidate = candidate->nextSameTag()) {
        const int x = pointX(candidate);
        if (x > point.x + hitDistance) break;
        if (std::abs(x - point.x) <= hitDistance && std::abs(pointY(candidate) - point.y) <= hitDistance)
            return candidate;
    }
    return nullptr;
}

CmObject* PAutoTrackView::findObjectAt(const UPoint& point) {
    MTrackEvent* track = getTrack();
    if (!isReadOn() || isLocked() || !track->isEnabled()) return nullptr;
    return pointNear(point);
}

bool PAutoTrackView::collectObjectsInRect(const URect& rect, CmContainer& out) {
    if (isLocked() || tag < 0) return false;
    bool added = false;
    for (MParamEvent* point = firstPointFrom(secondsAt(rect.left)); point; point = point->nextSameTag()) {
        const int x = pointX(point);
        if (x > rect.right) break;
        const int y = pointY(point);
        if (x >= rect.left && y >= rect.top && y <= rect.bottom && point->isEnabled()) added = out.add(point) || added;
    }
    return added;
}

bool PAutoTrackView::getObjectRect(CmObject* object, URect& out) {
    auto* point = dynamic_cast<MParamEvent*>(object);
    if (!point) return false;
    const int x = pointX(point);
    const int y = pointY(point);
    out = URect(x - pointSize / 2, y - pointSize / 2, x + pointSize / 2, y + pointSize / 2);
    return true;
}

bool PAutoTrackView::getSelectionRect(GSelection* selection, URect& out) {
    if (!selection) selection = getSelection();
    int smallest = INT_MAX;
    int largest = INT_MIN;
    if (selection)
        for (MParamEvent* point : tagPoints()) {
            if (!selection->includes(point)) continue;
            smallest = std::min(smallest, pointX(point));
            largest = std::max(largest, pointX(point));
        }
    if (smallest > largest) {
        out = URect();
        return false;
    }
    out = URect(smallest - 2, 0, largest + 2, getFrame().getHeight());
    return true;
}

bool PAutoTrackView::getSelectionTimes(GSelection* selection, TTime& start, TTime& end) {
    if (!selection) selection = getSelection();
    if (!selection || selection->getKind() != GSelection::listKind)
        return PTrackView::getSelectionTimes(selection, start, end);
    bool any = false;
    for (MParamEvent* point : tagPoints()) {
        if (!selection->includes(point)) continue;
        if (!any) start.assign(TTime(TTimeDomain(), eventStart(point)));
        end.assign(TTime(TTimeDomain(), eventStart(point)));
        any = true;
    }
    return any;
}

// ---- Drawing --------------------------------------------------------------------------------

bool PAutoTrackView::drawEvents(UDrawPort& port, const URect& updateRect) {
    MAutomationTrack* automation = getAutomationTrack();
    if (!automation || !automation->isActive()) return true;
    if (tag < 0) {
        std::int32_t first = rowTag();
        if (first >= 0 || automation->getParameterTag(0, first)) {
            tag = first;
            filter.tag = tag;
            installEditHandler();
        }
    }
    if (tag >= 0) drawCurve(port, updateRect);
    if (!isReadOn() && liveValue) {
        const int y = valueToY(liveValue->getNormalized(), getFrame().getHeight(), getReductionMode());
        port.setPen(UPen(liveColorIndex));
        port.moveTo(UPoint(updateRect.left, y));
        port.lineTo(UPoint(updateRect.right, y));
    }
    return true;
}

void PAutoTrackView::drawCurve(UDrawPort& port, const URect& updateRect) {
    MAutomationTrack* automation = getAutomationTrack();
    const int height = getFrame().getHeight();
    const int mode = getReductionMode();
    const bool steps = mode == MAutomationTrack::reduceSteps;
    UPen pen(!isReadOn() ? readOffColorIndex : tag == panTag ? panColorIndex : curveColorIndex);
    pen.setWidth(curveWidth);
    port.setPen(pen);
    MParamEvent* point = lastPointBefore(secondsAt(updateRect.left));
    if (!point) {
        point = firstPointFrom(secondsAt(updateRect.left));
        if (automation->findParameter(tag) >= 0) {
            const int y = valueToY(automation->getParameterValue(tag), height, mode);
            const int end = point ? pointX(point) : updateRect.right;
            port.moveTo(UPoint(updateRect.left, y));
            port.lineTo(UPoint(std::min(end, updateRect.right), y));
            if (point && steps) port.lineTo(UPoint(end, pointY(point)));
        }
    }
    std::vector<MParamEvent*> drawn;
    // Segments inside one pixel column make one vertical span: zoomed out, the lane draws a
    // line per column rather than one per point. A square is drawn once per place.
    int spanX = INT_MIN;
    int spanTop = 0;
    int spanBottom = 0;
    auto drawSpan = [&] {
        if (spanX == INT_MIN || spanTop == spanBottom) return;
        port.moveTo(UPoint(spanX, spanTop));
        port.lineTo(UPoint(spanX, spanBottom));
    };
    for (; point; point = point->nextSameTag()) {
        const int x = pointX(point);
        const int y = pointY(point);
        if (drawn.empty() || pointX(drawn.back()) != x || pointY(drawn.back()) != y) drawn.push_back(point);
        MParamEvent* next = point->nextSameTag();
        const int nextX = next ? pointX(next) : updateRect.right;
        if (nextX >= updateRect.left && x <= updateRect.right) {
            const int nextY = next ? pointY(next) : y;
            if (!steps && next && nextX == x) {
                if (spanX != x) {
                    drawSpan();
                    spanX = x;
                    spanTop = spanBottom = y;
                }
                spanTop = std::min({ spanTop, y, nextY });
                spanBottom = std::max({ spanBottom, y, nextY });
            } else {
                port.moveTo(UPoint(x, y));
                if (steps || !next) port.lineTo(UPoint(nextX, y));
                port.lineTo(UPoint(nextX, nextY));
            }
        }
        if (x > updateRect.right) break;
    }
    drawSpan();
    GSelection* selection = getSelection();
    for (MParamEvent* each : drawn) drawPoint(port, each, selection);
}

void PAutoTrackView::drawPoint(UDrawPort& port, MParamEvent* point, GSelection* selection) {
    const bool selected = (getLaneFlags() & selectionShownFlag) && selection && selection->includes(point);
    URect box;
    getObjectRect(point, box);
    port.setBrush(UBrush(selected ? PEventDrawing::eventFrameColor() : getEventColor()));
    port.fillRect(box);
}

// ---- Registration ---------------------------------------------------------------------------

void PAutoTrackView::registerViews() {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (!registry) return;
    registry->registerView(modelClass, PViewClass::trackLane, "Auto Track View", &makeLane);
    registry->registerView(modelClass, PViewClass::trackControls, "Auto Track Controls",
                           &PAutoTrackControls::makeControls);
    registry->registerView("MParamEvent", infoViewKind, "Auto Event Info", &PAutoInfoView::makeInfo);
}

CmObject* PAutoTrackView::makeLane(CmObject* model, CmObject* argument) {
    auto* track = dynamic_cast<MAutomationTrackEvent*>(model);
    auto* context = dynamic_cast<MEditContext*>(argument);
    return track && context ? new PAutoTrackView(track, context) : nullptr;
}

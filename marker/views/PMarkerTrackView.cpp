#include "marker/views/PMarkerTrackView.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/MRoot.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSelection.h"
#include "graphed/GTool.h"
#include "gui/application/UController.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "marker/MCycleEvent.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"
#include "marker/views/PMarkerInfoView.h"
#include "marker/views/PMarkerTrackControls.h"
#include "program/PComponentRegistry.h"
#include "program/PViewClass.h"
#include "timeedit/PEventDrawing.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTime.h"

#include <algorithm>
#include <cstdio>
#include <vector>

TARVEX_DEFINE_CLASS(PMarkerTrackView, PTrackView, 0)

namespace {

UTranslationRecord laneLeftText { "Left" };
UTranslationRecord laneRightText { "Right" };
UTranslationRecord laneInsertText { PMarkerTrackView::insertTitle };

bool registerMarkerViews() {
    PMarkerTrackView::registerViews();
    return true;
}

const FInitializer markerViewsHook(&registerMarkerViews, PMarkerTrackView::startUpHookName);

bool isMarker(const MEvent* event) {
    return event && event->isKindOf(PMarkerTrackView::markerClass);
}

}  // namespace

PMarkerTrackView::PMarkerTrackView(MMarkerTrackEvent* track, MEditContext* context) : PTrackView(track, context) {
}

int PMarkerTrackView::markerX(const MEvent* event) const {
    return columnOf(eventStart(event));
}

// ---- Drawing ------------------------------------------------------------------------------

bool PMarkerTrackView::drawEvents(UDrawPort& port, const URect& updateRect) {
    URect visible;
    if (!getVisibleClientRect(visible)) visible = updateRect;
    URect box(0, laneInset, getFrame().getWidth(), getFrame().getHeight() - laneInset);
    for (MEvent* event : laneEvents()) {
        box.left = markerX(event);
        drawEvent(event, port, box, updateRect, visible);
    }
    return true;
}

bool PMarkerTrackView::drawEvent(MEvent* event, UDrawPort& port, const URect& box, const URect&, const URect&) {
    if (!isMarker(event)) return false;
    const auto* marker = static_cast<const MMarkerEvent*>(event);
    const int x = box.left;
    const bool cycle = event->isClass("MCycleEvent");
    GSelection* selection = getSelection();
    const bool selected = (getLaneFlags() & selectionShownFlag) && selection && selection->includes(event);
    if (selected)
        port.setBrush(UBrush(PEventDrawing::eventFrameColor()));
    else
        port.setBrush(UBrush(UColor(cycle ? locatorColorIndex : markerColorIndex)));
    port.fillRect(URect(x, box.top, x + barWidth, box.bottom));

    URect label(x + barWidth + labelGap, box.top, x + barWidth + labelGap + labelWidth, box.bottom);
    if (const UScheme* scheme = getScheme()) {
        UFont font(scheme->getFont(labelFontIndex));
        font.setColor(UColor(labelColorIndex));
        port.setFont(font);
    }
    char text[16] {};
    if (!cycle) {
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(marker->getId()));
        port.drawTextInRect(text, label, idAlignment, 0);
        port.drawTextInRect(marker->getName()->getChars(), label, nameAlignment, 0);
        return true;
    }
    if (marker->getId() == MCycleEvent::leftLocatorId) {
        label = URect(x - labelWidth - labelGap, box.top, x - labelGap, box.bottom);
        std::snprintf(text, sizeof text, "%c", getTranslatedString(&laneLeftText)[0]);
        port.drawTextInRect(text, label, leftAlignment, 0);
        return true;
    }
    std::snprintf(text, sizeof text, "%c", getTranslatedString(&laneRightText)[0]);
    port.drawTextInRect(text, label, idAlignment, 0);
    return true;
}

// ---- Hits and rectangles ---------------------------------------------------------------------

// From the right: the first marker at or left of the point is hit when the point is
// within its hit width.
CmObject* PMarkerTrackView::findObjectAt(const UPoint& point) {
    const std::vector<MEvent*> events = laneEvents();
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        const int x = markerX(*it);
        if (x > point.x) continue;
        return point.x <= x + hitWidth ? *it : nullptr;
    }
    return nullptr;
}

bool PMarkerTrackView::getSelectionRect(GSelection* selection, URect& out) {
    out = URect();
    GSelection* shown = selection ? selection : getSelection();
    if (!shown) return false;
    const MEvent* first = nullptr;
    const MEvent* last = nullptr;
    for (MEvent* event : laneEvents()) {
        if (!shown->includes(event)) continue;
        if (!first) first = event;
        last = event;
    }
    if (!first) return false;
    out = URect(markerX(first), 0, markerX(last) + hitWidth, getFrame().getHeight());
    return true;
}

bool PMarkerTrackView::getObjectRect(CmObject* object, URect& out) {
    auto* event = dynamic_cast<MEvent*>(object);
    if (!isMarker(event)) return false;
    out = URect(markerX(event), laneInset, getFrame().getWidth(), getFrame().getHeight() - laneInset);
    return true;
}

// ---- The mouse ------------------------------------------------------------------------------

GManipulator* PMarkerTrackView::createManipulatorFor(GTool* tool, const UPoint& point) {
    const bool select = tool && tool->isKindOf("GSelectTool");
    const bool range = tool && tool->isKindOf("PRangeSelectTool");
    if (!select && !range) return PTrackView::createManipulatorFor(tool, point);
    if (select && findObjectAt(point)) return PTrackView::createManipulatorFor(tool, point);
    UController* controller = UController::get();
    if (controller && (controller->pollModifiers() & UController::altBit)) {
        insertMarkerAt(point.x);
        return new GNullManipulator(true);
    }
    if (controller && controller->isDoubleClick() && selectBetweenMarkers(point.x)) return new GNullManipulator(true);
    return PTrackView::createManipulatorFor(tool, point);
}

void PMarkerTrackView::insertMarkerAt(int x) {
    MTrackEvent* track = getTrack();
    MEditContext* context = getContext();
    MEventEditHandler* handler = track ? track->getEditHandler() : nullptr;
    if (!handler || !context) return;
    TTime time(TTimeDomain(), secondsAt(x));
    if (PSnapper* snapper = getSnapper()) snapper->snap(time, nullptr);
    FSharedHolder<MEvent> marker(handler->getDefaultKind(context));
    if (!isMarker(marker.get())) return;
    // A track read from a project file may not know its device: the root's numbers it.
    auto* numbered = static_cast<MMarkerEvent*>(marker.get());
    const MRoot* root = track->getRoot();
    auto* device = root ? dynamic_cast<PMarkerDevice*>(root->getMarkerDevice()) : nullptr;
    if (numbered->getId() == MMarkerEvent::unnumbered && device) numbered->setId(device->getNextFreeId());
    context->setStart(marker.get(), time.getValue());
    track->insertIntoNode(marker.take(), getTranslatedString(&laneInsertText));
}

// The span from the previous marker (or 0) to the first marker right of the click.
bool PMarkerTrackView::selectBetweenMarkers(int x) {
    PTrackViewList* list = getList();
    if (!list) return false;
    double previous = 0.0;
    for (MEvent* event : laneEvents()) {
        if (markerX(event) > x) {
            list->selectInTimeRange(previous, eventStart(event), false);
            return true;
        }
        previous = eventStart(event);
    }
    return false;
}

// ---- Changes --------------------------------------------------------------------------------

void PMarkerTrackView::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == getModel()) return repaintFromChange();
    PTrackView::update(sender, message);
}

// Labels stand right of their bars, so a change moves everything right of where it starts.
void PMarkerTrackView::repaintFromChange() {
    auto* node = static_cast<MDataNode*>(getModel());
    MEditContext* context = getContext();
    double start = 0.0;
    double end = 0.0;
    URect visible;
    if (!node || !context || !node->getRange(start, end) || !getVisibleClientRect(visible)) return;
    URect area(std::max(columnOf(context->toGlobal(start)), visible.left), 0, visible.right, getFrame().getHeight());
    if (area.isEmpty()) return;
    redrawRect(area);
}

// ---- Registration ---------------------------------------------------------------------------

void PMarkerTrackView::registerViews() {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (!registry) return;
    registry->registerView(modelClass, PViewClass::trackLane, "Auto Track View", &makeLane);
    registry->registerView(modelClass, PViewClass::trackControls, "Auto Track Controls",
                           &PMarkerTrackControls::makeControls);
    registry->registerView(markerClass, infoViewKind, "Marker Event Info", &PMarkerInfoView::makeInfo);
}

CmObject* PMarkerTrackView::makeLane(CmObject* model, CmObject* argument) {
    auto* track = dynamic_cast<MMarkerTrackEvent*>(model);
    auto* context = dynamic_cast<MEditContext*>(argument);
    return track && context ? new PMarkerTrackView(track, context) : nullptr;
}

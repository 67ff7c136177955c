#include "audio/editors/GCFMoveManipulator.h"

#include "audio/MAudioEvent.h"
#include "audio/MCrossFade.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "graphed/GViewer.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/URubberBand.h"

TARVEX_DEFINE_CLASS(GCFMoveManipulator, GManipulator, 0)

namespace {

using Bands = std::vector<FSharedHolder<URubberBand>>;

void hideAll(Bands& bands) {
    for (auto& band : bands) band->hide();
}

}  // namespace

GCFMoveManipulator::GCFMoveManipulator() = default;

GCFMoveManipulator::GCFMoveManipulator(GViewer* view, const UPoint& start, MCrossFade* crossFade, const URect& zone,
                                       const URect& moveRange, const URect& dropArea)
    : GManipulator(view, start, nullptr),
      position(start),
      crossFade(crossFade),
      zone(zone),
      moveRange(moveRange),
      dropArea(dropArea) {
    if (crossFade) crossFade->retain();
}

GCFMoveManipulator::~GCFMoveManipulator() {
    if (crossFade) crossFade->release();
}

CmObject* GCFMoveManipulator::clone() const {
    auto* copy = new GCFMoveManipulator(view, start, crossFade, zone, moveRange, dropArea);
    copy->position = position;
    copy->inside = inside;
    copy->context = context;
    for (int index = 0; index < getOtherCount(); ++index)
        copy->addEvent(getOtherEvent(index), getOtherView(index), getOtherZone(index));
    return copy;
}

void GCFMoveManipulator::addEvent(MAudioEvent* event, GViewer* otherView, const URect& otherZone) {
    otherEvents.add(event);
    otherViews.push_back(otherView);
    otherZones.push_back(otherZone);
}

MAudioEvent* GCFMoveManipulator::getOtherEvent(int index) const {
    return static_cast<MAudioEvent*>(otherEvents.at(index));
}

GViewer* GCFMoveManipulator::getOtherView(int index) const {
    return index >= 0 && index < static_cast<int>(otherViews.size()) ? otherViews[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

URect GCFMoveManipulator::getOtherZone(int index) const {
    return index >= 0 && index < static_cast<int>(otherZones.size()) ? otherZones[static_cast<std::size_t>(index)]
                                                                     : URect();
}

// The lane's snapping moves x to the grid and drops the vertical position.
UPoint GCFMoveManipulator::snapped(const UPoint& point) const {
    UPoint result = point;
    if (view) view->constrainPoint(result, nullptr);
    return result;
}

void GCFMoveManipulator::clampToRange(UPoint& point) const {
    if (point.x < moveRange.left) point.x = moveRange.left;
    if (zone.right + (point.x - zone.left) > moveRange.right) point.x = zone.left + moveRange.right - zone.right;
}

bool GCFMoveManipulator::track() {
    if (!view) return false;
    const int grab = start.x - zone.left;
    UPoint p = snapped(UPoint(position.x - grab, position.y));
    start = p;
    Bands bands;
    bands.emplace_back(new URubberBand(view, zone, p, URubberBand::modeMove));
    for (int index = 0; index < getOtherCount(); ++index)
        if (GViewer* other = getOtherView(index))
            bands.emplace_back(new URubberBand(other, getOtherZone(index), p, URubberBand::modeMove));
    URect visible = visibleRect();
    notifyPhase(p, phaseBegin, true);
    bands.front()->show();
    UPressTracker tracker(view);
    UPoint last = p;
    while (tracker.waitAndPaint()) {
        const UPoint mouse = mousePoint();
        p = snapped(UPoint(mouse.x - grab, mouse.y));
        // Snapping drops the height, so leaving the drop area upwards or downwards
        // counts as a step of its own.
        const bool nowInside = dropArea.contains(mouse);
        if (p.equals(last) && nowInside == inside) continue;
        last = p;
        inside = nowInside;
        hideAll(bands);
        if (!inside) continue;
        clampToRange(p);
        if (!visible.contains(mouse)) {
            if (view->scrollPointIntoView(mouse)) visible = visibleRect();
        } else {
            notifyPhase(p, phaseMove, true);
        }
        for (auto& band : bands) band->track(p);
    }
    hideAll(bands);
    notifyPhase(p, phaseEnd, true);
    position = p;
    return true;
}

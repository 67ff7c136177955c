#include "graphed/GSizeManipulator.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "graphed/GViewer.h"
#include "gui/drawing/URubberBand.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GSizeManipulator, GManipulator, 0)

GSizeManipulator::GSizeManipulator(GViewer* view, const UPoint& start, std::uint32_t mode, const URect& objectRect,
                                   const URect& limit, CmObject* object)
    : GManipulator(view, start, nullptr),
      mode(mode),
      anchor(start),
      oldRect(objectRect),
      newRect(objectRect),
      limit(limit),
      object(object) {
}

GSizeManipulator::~GSizeManipulator() = default;

std::uint16_t GSizeManipulator::bandMode() const {
    if (mode & leftEdge) return URubberBand::modeLeft;
    if (mode & rightEdge) return URubberBand::modeRight;
    return 0;
}

void GSizeManipulator::addBand(const URect& rect, int edgeOffset) {
    Band entry;
    entry.band.reset(new URubberBand(view, rect, anchor, bandMode()));
    entry.edgeOffset = edgeOffset;
    bands.push_back(std::move(entry));
}

// The pressed object's band first; every other selected object keeps the
// distance of its moving edge to the pressed object's.
void GSizeManipulator::makeBands() {
    GSelection* selection = (mode & sizeSelection) ? view->getSelection() : nullptr;
    if (!selection) {
        addBand(oldRect, 0);
        return;
    }
    if (object) addBand(oldRect, 0);
    auto walk = selection->createIterator();
    while (!walk->isDone()) {
        CmObject* other = walk->next();
        URect rect;
        if (other == object || !view->getObjectRect(other, rect)) continue;
        addBand(rect, (mode & leftEdge) ? rect.left - oldRect.left : rect.right - oldRect.right);
    }
}

bool GSizeManipulator::track() {
    if (!view) return false;
    anchor = UPoint(anchor.x + offset.x, anchor.y + offset.y);
    makeBands();
    if (!bands.empty()) newRect = bands.front().band->getRect();
    showBands(true);
    UPoint last(start.x + offset.x, start.y + offset.y);
    notifyPhase(last, phaseBegin, true);
    bool scrollFailed = false;
    while (nextRound()) {
        const UPoint mouse = mousePoint();
        UPoint point(mouse.x + offset.x, mouse.y + offset.y);
        if (mode & (leftEdge | rightEdge)) point.y = start.y;
        URect box(point.x, point.y, point.x, point.y);
        box.inset(-scrollMargin);
        if (!visibleRect().containsRect(box) && !scrollFailed) scrollFailed = !scrollFor(point);
        setMovingEdge(point);
        if (point.equals(last)) continue;
        scrollFailed = false;
        moveTo(point);
        last = point;
    }
    showBands(false);
    notifyPhase(last, phaseEnd, true);
    return true;
}

bool GSizeManipulator::scrollFor(const UPoint& point) {
    refreshFeedbackHooks(false, point);
    showBands(false);
    URect box(point.x, point.y, point.x, point.y);
    box.inset(-scrollMargin);
    const bool moved = view->scrollRectIntoView(box);
    showBands(true);
    refreshFeedbackHooks(true, point);
    return moved;
}

// newRect keeps the raw x; the point the bands follow is the snapped one.
void GSizeManipulator::setMovingEdge(const UPoint& raw) {
    if (mode & leftEdge)
        newRect.left = raw.x;
    else if (mode & rightEdge)
        newRect.right = raw.x;
}

void GSizeManipulator::moveTo(const UPoint& raw) {
    UPoint point(raw);
    if (!(mode & noSnapping)) view->constrainPoint(point, this);
    if (!limit.isEmpty()) point.x = std::clamp(point.x, limit.left, std::max(limit.left, limit.right));
    showBands(false);
    refreshFeedbackHooks(false, point);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        bands[i].band->track(UPoint(point.x + bands[i].edgeOffset, point.y));
    }
    notifyPhase(point, phaseMove, true);
}

void GSizeManipulator::showBands(bool on) {
    for (Band& entry : bands) {
        if (on)
            entry.band->show();
        else
            entry.band->hide();
    }
}

int GSizeManipulator::getHorizontalChange() const {
    if (mode & leftEdge) return newRect.left - oldRect.left;
    if (mode & rightEdge) return newRect.right - oldRect.right;
    return 0;
}

int GSizeManipulator::getVerticalChange() const {
    if (mode & topEdge) return newRect.top - oldRect.top;
    if (mode & bottomEdge) return newRect.bottom - oldRect.bottom;
    return 0;
}

bool GSizeManipulator::finish() {
    URect newer;
    URect older;
    getNewRect(newer);
    getOldRect(older);
    if (newer.equals(older) || !view) return true;
    FSharedHolder<GAction> action(new GAction("Edit", actionName));
    action->addObjectAttribute("NewSize", new URect(newer), true);
    action->addObjectAttribute("OldSize", new URect(older), true);
    if (mode & alternative) action->addIntAttribute("Alternative", 1);
    if (mode & noSnapping) action->addIntAttribute("No Snapping", 1);
    if (object) action->addObjectAttribute("Object", object, false);
    if (additionalObjects.getCount() > 0) action->addObjectAttribute("Additional Objects", &additionalObjects, false);
    if (mode & sizeSelection) action->addIntAttribute("SizeSelection", 1);
    if (!limit.isEmpty()) action->addObjectAttribute("MaxSize", new URect(limit), true);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    view->handleMessage(&message);
    action->removeAttribute("Additional Objects");
    return true;
}

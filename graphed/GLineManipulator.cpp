#include "graphed/GLineManipulator.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "graphed/GAction.h"
#include "graphed/GViewer.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/URubberBand.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GLineManipulator, GManipulator, 0)

GLineManipulator::GLineManipulator(GViewer* view, const UPoint& start)
    : GManipulator(view, start, nullptr), end(start) {
}

bool GLineManipulator::track() {
    if (!view) return false;
    notifyPhase(start, phaseBegin, true);
    FSharedHolder<URubberBand> band(new URubberBand(view, URect(end.x, end.y, end.x + bandSize, end.y + bandSize),
                                                    UPoint(0, 0), URubberBand::modeLine));
    band->show();
    UPressTracker tracker(view);
    do {
        const UPoint mouse = mousePoint();
        end = UPoint(mouse.x + offset.x, mouse.y + offset.y);
        URect visible = visibleRect();
        if (!visible.contains(end)) {
            band->hide();
            view->scrollPointIntoView(end);
            visible = visibleRect();
        }
        keepInside(visible);
        band->track(end);
        notifyPhase(end, phaseMove, true);
    } while (tracker.waitAndPaint());
    band->hide();
    band.reset();
    notifyPhase(end, phaseEnd, true);
    return true;
}

void GLineManipulator::keepInside(const URect& visible) {
    end.x = std::clamp(end.x, visible.left, std::max(visible.left, visible.right));
    end.y = std::clamp(end.y, visible.top, std::max(visible.top, visible.bottom));
    if (limit.getWidth() > 0 || limit.getHeight() > 0) {
        end.x = std::clamp(end.x, limit.left, std::max(limit.left, limit.right));
        end.y = std::clamp(end.y, limit.top, std::max(limit.top, limit.bottom));
    }
}

bool GLineManipulator::finish() {
    const UPoint left = getLeftPoint();
    const UPoint right = getRightPoint();
    if (!view || left.equals(right)) return true;
    FSharedHolder<GAction> action(new GAction("Edit", actionName));
    action->addObjectAttribute("Start", new UPoint(left), true);
    action->addObjectAttribute("End", new UPoint(right), true);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    view->handleMessage(&message);
    return true;
}

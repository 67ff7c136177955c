#include "tools/PSplitTool.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FTerminator.h"
#include "graphed/GAction.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSelectManipulator.h"
#include "graphed/GSelection.h"
#include "graphed/GViewer.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "timeedit/PTimeView.h"
#include "tools/HeldModifiers.h"
#include "tools/PEditToolLook.h"
#include "transport/TTime.h"
#include "transport/TTimeText.h"

#include <string>

TARVEX_DEFINE_CLASS(PSplitTool, GTool, 0)

namespace {

UTranslationRecord splitName { "Split" };
PEditToolLook splitLook(PSplitTool::iconResource, PSplitTool::cursorResource, splitName);

const FInitializer splitStartHook(&PSplitTool::startUp, PSplitTool::startUpHookName);
const FTerminator splitEndHook(&PSplitTool::shutDown, PSplitTool::startUpHookName);

bool listed(const CmLinkedList& list, const CmObject* object) {
    auto walk = list.createIterator();
    while (!walk->isDone())
        if (walk->next() == object) return true;
    return false;
}

// The x the view's snap grid moves a column to.
int snappedColumn(GViewer* viewer, int x) {
    auto* timeView = dynamic_cast<PTimeView*>(viewer);
    if (!timeView) return x;
    TTime time;
    timeView->pixelToTime(x, time);
    timeView->snapTime(time, -1, nullptr);
    std::int32_t column = x;
    timeView->timeToPixel(time, column);
    return column;
}

}  // namespace

bool PSplitTool::startUp() {
    return splitLook.load();
}

bool PSplitTool::shutDown() {
    return splitLook.unload();
}

UCursor* PSplitTool::getCursor(const UPoint&) {
    return cursorFor(cursorResource);
}

UBitmap* PSplitTool::getIcon() const {
    return splitLook.icon;
}

const char* PSplitTool::getName() const {
    return splitLook.getName();
}

GManipulator* PSplitTool::createManipulator(GViewer* viewer, const UPoint& point) {
    if (!viewer) return nullptr;
    hover(point, false);
    auto* objects = new CmLinkedList;
    // The pixel under the pointer: an empty rectangle meets no lane of the track view list.
    viewer->collectObjectsInRect(URect(point.x, point.y, point.x + 1, point.y + 1), *objects);
    GSelection* selection = viewer->getSelection();
    if (objects->getCount() > 0) {
        bool clickedSelected = false;
        if (selection && selection->getCount() > 0) {
            auto walk = objects->createIterator();
            while (!walk->isDone() && !clickedSelected) clickedSelected = selection->includes(walk->next());
        }
        if (clickedSelected) {
            // Selected events whose edge lies exactly at the x are left whole.
            auto walk = selection->createIterator();
            while (!walk->isDone()) {
                CmObject* object = walk->next();
                URect rect;
                if (listed(*objects, object) || !viewer->getObjectRect(object, rect)) continue;
                if (rect.left < point.x && point.x < rect.right) objects->add(object);
            }
        }
        FSharedHolder<GAction> action(new GAction("Edit", splitAction));
        action->addObjectAttribute("Objects", objects, true);
        objects->release();
        action->addObjectAttribute("Point", new UPoint(point), true);
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        viewer->handleMessage(&message);
        return new GNullManipulator(true);
    }
    objects->release();
    if (!selection) return nullptr;
    if (!(heldModifiers() & UController::shiftBit)) {
        if (auto* timeView = dynamic_cast<PTimeView*>(viewer)) timeView->hideSelection(selection);
        selection->removeAll();
    }
    return new GSelectManipulator(viewer, point, selection);
}

// The feedback is drawn over the view's own picture, so the old area is handed back to the view first.
void PSplitTool::hover(const UPoint& point, bool inside) {
    if (!view) return;
    if (!lineRect.isEmpty() || !boxRect.isEmpty()) {
        URect area(lineRect.isEmpty() ? boxRect : lineRect);
        if (!lineRect.isEmpty() && !boxRect.isEmpty()) area.unionWith(boxRect);
        view->redrawRect(area);
    }
    boxRect = URect();
    if (!inside) {
        lineRect = URect();
        return;
    }
    lineRect = URect();
    CmObject* object = view->findObjectAt(point);
    URect rect;
    if (object && view->getObjectRect(object, rect)) {
        const int x = snappedColumn(view, point.x);
        if (rect.left < x && x < rect.right) lineRect = URect(x, rect.top, x + 1, rect.bottom);
    }
    UDrawPort port(view);
    if (auto* timeView = dynamic_cast<PTimeView*>(view)) drawTimeBox(timeView, port, point);
    if (!lineRect.isEmpty()) port.invertRect(lineRect);
}

// The snapped time of the pointer in a box below and right of it.
void PSplitTool::drawTimeBox(PTimeView* timeView, UDrawPort& port, const UPoint& point) {
    TTime time;
    timeView->pixelToTime(point.x, time);
    timeView->snapTime(time, -1, nullptr);
    const std::string text = TTimeText::format(time, TTimeText::absoluteFlag, TTime());
    if (UScheme* scheme = UScheme::getCurrent()) port.setFont(scheme->getFont(timeBoxFont));
    URect bounds;
    port.getTextBounds(text.c_str(), &bounds);
    const int height = bounds.getHeight();
    boxRect = URect(0, 0, bounds.getWidth() + 2 * timeBoxMargin, height);
    boxRect.offset(point.x + timeBoxDistance, point.y + 2 + height);
    port.setBrushColorIndex(1);
    port.fillRect(boxRect);
    port.setPenColorIndex(0);
    port.frameRect(boxRect);
    port.drawTextInRect(text.c_str(), boxRect, 0, timeBoxMargin);
}

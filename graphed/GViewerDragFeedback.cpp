#include "graphed/GViewerDragFeedback.h"

#include "graphed/GViewer.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"

#include <algorithm>

GViewerDragFeedback::GViewerDragFeedback(GViewer* viewer, UDragPack* pack) : viewer(viewer) {
    ownPack = pack->isFromView(viewer);
    if (ownPack) {
        startOwnDrag(pack);
        return;
    }
    URect rect;
    if (viewer->getObjectRect(pack, rect)) size = UPoint(rect.getWidth(), rect.getHeight());
}

// The hot point is the dragged objects' top-left corner (moved by the
// viewer's grab offset); vertically it is snapped unless the viewer keeps
// the vertical grab offset.
void GViewerDragFeedback::startOwnDrag(UDragPack* pack) {
    URect bounds;
    viewer->getSelectionRect(viewer->getSelection(), bounds);
    pack->setDragRect(bounds);
    size = UPoint(bounds.getWidth(), bounds.getHeight());
    viewer->getGrabOffset(bounds.getTopLeft(), pack, hotOffset);
    const UPoint start = pack->getStartPoint();
    hotPoint.x = bounds.left + hotOffset.x;
    grabOffset.x = start.x - hotPoint.x;
    if (viewer->getViewerFlags() & GViewer::verticalGrabOffset) {
        hotPoint.y = bounds.top + hotOffset.y;
        grabOffset.y = start.y - hotPoint.y;
        return;
    }
    UPoint constrained(start);
    viewer->constrainPoint(constrained, pack);
    hotPoint.y = constrained.y;
    hotOffset.y = constrained.y - bounds.top;
    grabOffset.y = start.y - constrained.y;
}

void GViewerDragFeedback::toHotPoints(UPoint& origin, UPoint& destination, std::uint16_t packFlags) const {
    origin.x -= grabOffset.x;
    destination.x -= grabOffset.x;
    if (viewer->getViewerFlags() & GViewer::verticalGrabOffset) {
        origin.y -= grabOffset.y;
        destination.y -= grabOffset.y;
        destination.y = std::max(destination.y, 0);
    }
    if (packFlags & UDragPack::yLockedFlag) destination.y = origin.y;
    if (packFlags & UDragPack::xLockedFlag) destination.x = origin.x;
}

bool GViewerDragFeedback::followMouse(UDragPack* pack, const UPoint& screenPoint) {
    mouse = screenPoint;
    viewer->screenToLocal(mouse);
    UPoint point(mouse.x - grabOffset.x, mouse.y);
    if (viewer->getViewerFlags() & GViewer::verticalGrabOffset) point.y -= grabOffset.y;
    viewer->constrainPoint(point, pack);
    const UPoint start = pack->getStartPoint();
    if (pack->getFlags() & UDragPack::xLockedFlag) point.x = start.x - grabOffset.x;
    if (pack->getFlags() & UDragPack::yLockedFlag) point.y = start.y - grabOffset.y;
    label.assign("");
    viewer->getDragLabel(mouse, pack, label);
    const bool moved = !point.equals(hotPoint);
    hotPoint = point;
    return moved;
}

URect GViewerDragFeedback::outlineRect() const {
    if (!ownPack) return URect(hotPoint.x, hotPoint.y, hotPoint.x + size.x, hotPoint.y + size.y);
    URect rect(hotPoint.x - hotOffset.x, hotPoint.y - hotOffset.y, 0, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = rect.left + size.x;
    rect.bottom = rect.top + size.y;
    return rect;
}

URect GViewerDragFeedback::labelRect() const {
    if (label.isEmpty() || !viewer->getScheme()) return URect();
    URect box;
    measureTextBounds(viewer->getScheme()->getFont(labelFontIndex), label.getChars(), &box);
    box.insetXY(-labelMargin, -labelMargin);
    box.moveTo(UPoint(mouse.x + labelOffsetX, mouse.y - labelOffsetY - box.getHeight()));
    return box;
}

void GViewerDragFeedback::drawFeedback() {
    URect visible;
    if (!viewer->getVisibleClientRect(visible)) return;
    UDrawPort port(viewer);
    UPen pen(outlineColorIndex);
    pen.setStyle(outlinePenStyle);
    port.setPen(pen);
    const URect outline = outlineRect();
    port.moveTo(UPoint(outline.left, outline.top));
    port.lineTo(UPoint(outline.right - 1, outline.top));
    port.lineTo(UPoint(outline.right - 1, outline.bottom - 1));
    port.lineTo(UPoint(outline.left, outline.bottom - 1));
    port.lineTo(UPoint(outline.left, outline.top));
    drawn = outline;
    const URect box = labelRect();
    if (!box.isEmpty()) {
        UFont font(viewer->getScheme()->getFont(labelFontIndex));
        font.setTextMode(0);
        font.setColor(UColor(outlineColorIndex));
        port.setFont(font);
        port.setBrushColorIndex(labelFillIndex);
        port.fillRect(box);
        port.setPen(UPen(outlineColorIndex));
        port.frameRect(box);
        port.drawText(label.getChars(), UPoint(box.left + labelMargin, box.top + labelMargin));
        drawn.unionWith(box);
    }
    drawn.intersect(visible);
}

void GViewerDragFeedback::show(UDragPack* pack, UView*) {
    UPoint screen;
    if (UController* controller = UController::get()) screen = controller->getMousePosition();
    followMouse(pack, screen);
    drawFeedback();
}

void GViewerDragFeedback::move(UDragPack* pack, UView*, const UPoint& screenPoint) {
    const CmText oldLabel(label);
    if (!followMouse(pack, screenPoint) && oldLabel == label) return;
    if (!drawn.isEmpty()) viewer->redrawRect(drawn);
    drawFeedback();
}

void GViewerDragFeedback::hide(UDragPack*, UView*) {
    if (drawn.isEmpty()) return;
    UController* controller = UController::get();
    if (controller && controller->getMouseButtons() != 0)
        viewer->redrawRect(drawn);
    else
        viewer->invalidateRect(drawn);
    drawn = URect();
}

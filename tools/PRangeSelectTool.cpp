#include "tools/PRangeSelectTool.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/windows/UWindow.h"
#include "timeedit/MEventViewer.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeView.h"
#include "tools/PRangeSelectManipulator.h"
#include "transport/TTime.h"

#include <cstdlib>

TARVEX_DEFINE_CLASS(PRangeSelectTool, GTool, 0)

namespace {

UTranslationRecord rangeName { "Range Selection" };
UBitmap* icon { nullptr };

const FInitializer rangeToolHook(&PRangeSelectTool::startUp, PRangeSelectTool::startUpHookName);
const FTerminator rangeToolEnd(&PRangeSelectTool::shutDown, PRangeSelectTool::startUpHookName);

PTimeView* asTimeView(GViewer* viewer) {
    return viewer && viewer->isKindOf("PTimeView") ? static_cast<PTimeView*>(viewer) : nullptr;
}

constexpr int modifierMask { UController::shiftBit | UController::altBit | UController::controlBit };

}  // namespace

PRangeSelectTool::PRangeSelectTool() = default;

PRangeSelectTool::PRangeSelectTool(GViewer* view) : GTool(view) {
}

void PRangeSelectTool::setView(GViewer* newView) {
    GTool::setView(newView);
    auto* viewer = dynamic_cast<MEventViewer*>(newView);
    if (viewer && !viewer->hasViewFlag(MEventViewer::noRangeEditsFlag)) setFlag(dragContentFlag, true);
}

PRangeSelectTool::PRangeSelectTool(const PRangeSelectTool& other) : GTool(other), flags(other.flags) {
    if (other.alternate) alternate.reset(static_cast<PRangeSelection*>(other.alternate->clone()));
}

PRangeSelectTool::~PRangeSelectTool() = default;

bool PRangeSelectTool::startUp() {
    if (!icon) icon = new UBitmapResource(iconResource, nullptr);
    return true;
}

bool PRangeSelectTool::shutDown() {
    if (icon) icon->release();
    icon = nullptr;
    return true;
}

UBitmap* PRangeSelectTool::getIcon() const {
    return icon;
}

const char* PRangeSelectTool::getName() const {
    return getTranslatedString(&rangeName);
}

UCursor* PRangeSelectTool::getCursor(const UPoint&) {
    if ((flags & (dragContentFlag | dragNeedsControlFlag)) && (flags & insideFlag)) return cursorFor(dragCursorId);
    if (flags & timeEdgeFlag) return cursorFor(timeEdgeCursorId);
    if (flags & rowEdgeFlag) return cursorFor(rowEdgeCursorId);
    return cursorFor(rangeCursorId);
}

PRangeSelection* PRangeSelectTool::viewRange(GViewer* viewer) const {
    GSelection* selection = viewer ? viewer->getSelection() : nullptr;
    return selection && selection->isKindOf("PRangeSelection") ? static_cast<PRangeSelection*>(selection) : nullptr;
}

// ---- Hover -------------------------------------------------------------------------------

bool PRangeSelectTool::dragAllowed(int modifiers) const {
    const int keys = modifiers & modifierMask;
    if (flags & dragNeedsControlFlag) return keys & UController::controlBit;
    return keys != UController::shiftBit && keys != UController::controlBit &&
           keys != (UController::controlBit | UController::shiftBit);
}

void PRangeSelectTool::hover(const UPoint& point, bool inside) {
    PRangeSelection* selection = viewRange(view);
    UController* controller = UController::get();
    if (!inside || !selection || !controller) return;
    const std::uint32_t before = flags;
    hoverOver(selection, point, controller->pollModifiers());
    if (flags != before) controller->setCursor(getCursor(point), view);
}

void PRangeSelectTool::hoverOver(PRangeSelection* selection, const UPoint& point, int modifiers) {
    URect rect;
    const bool hasRect = selection->getRect(rect);
    flags &= ~hoverFlags;
    if ((flags & dragContentFlag) && (modifiers & modifierMask) == UController::shiftBit) return;
    if (!hasRect) return;
    URect near(rect);
    near.inset(-edgeDistance);
    if (!near.contains(point)) return;
    if (std::abs(point.x - rect.left) <= edgeDistance || std::abs(point.x - rect.right) <= edgeDistance)
        flags |= timeEdgeFlag;
    else if (selection->getVerticalScale() &&
             (std::abs(point.y - rect.top) <= edgeDistance || std::abs(point.y - rect.bottom) <= edgeDistance))
        flags |= rowEdgeFlag;
    else if (dragAllowed(modifiers) && rect.contains(point) && selection->isRowSelectedAtPixel(point.y))
        flags |= insideFlag;
}

// ---- Press -------------------------------------------------------------------------------

GManipulator* PRangeSelectTool::createManipulator(GViewer* viewer, const UPoint& point) {
    PRangeSelection* selection = viewRange(viewer);
    UController* controller = UController::get();
    if (!selection || !controller) return nullptr;
    const int modifiers = controller->pollModifiers() & modifierMask;
    if (!(flags & (timeEdgeFlag | rowEdgeFlag)) && (modifiers == 0 || modifiers == UController::shiftBit)) {
        CmObject* object = viewer->findObjectAt(point);
        if (object && controller->isDoubleClick()) {
            selectObjectSpan(viewer, selection, object, modifiers == UController::shiftBit);
            return nullptr;
        }
    }
    if ((flags & dragContentFlag) && (flags & insideFlag)) {
        dragContent(viewer, selection, (modifiers & UController::controlBit) ? controlDragOptions : dragOptions);
        return nullptr;
    }
    if ((flags & dragNeedsControlFlag) && (flags & insideFlag)) {
        dragContent(viewer, selection, plainDragOptions);
        return nullptr;
    }
    selection->setNotify(false);
    return new PRangeSelectManipulator(viewer, point, selection->getVerticalScale(),
                                       chooseMode(selection, point, modifiers));
}

std::uint32_t PRangeSelectTool::chooseMode(PRangeSelection* selection, const UPoint& point, int modifiers) const {
    using M = PRangeSelectManipulator;
    if (flags & timeEdgeFlag) return M::extendMode | M::timeOnlyMode;
    if (flags & rowEdgeFlag) return M::extendMode | M::rowsOnlyMode;
    const bool control = modifiers & UController::controlBit;
    const bool shift = modifiers & UController::shiftBit;
    if (!control) return shift ? M::extendMode : 0;
    if (shift) return 0;
    int left = 0;
    int right = 0;
    const bool hasPixels = selection->getPixelRange(left, right);
    const bool zeroWidth = hasPixels && left == right;
    if (zeroWidth) return M::extendMode | M::rowsOnlyMode | M::toggleRowsMode;
    if (hasPixels && point.x >= left && point.x <= right) return M::extendMode | M::toggleRowsMode;
    return M::extendMode | M::timeOnlyMode;
}

bool PRangeSelectTool::selectObjectSpan(GViewer* viewer, PRangeSelection* selection, CmObject* object, bool shift) {
    URect rect;
    PTimeView* timeView = asTimeView(viewer);
    if (!timeView || !viewer->getObjectRect(object, rect)) return false;
    UWindow* window = viewer->getWindow();
    const bool wasDeferred = window && (window->getState() & UWindow::DrawingDeferred);
    if (window) window->setDrawingDeferred(true);
    timeView->hideSelection(selection);
    selection->setFlag(PRangeSelection::allRowsFlag, false);
    TTime left;
    TTime right;
    FMessage message(objectTimesMessage);
    message.addObjectAttribute("Left", &left, false);
    message.addObjectAttribute("Right", &right, false);
    message.addObjectAttribute("Object", object, false);
    const int topRow = selection->rowAtPixel(rect.top + 1);
    const int bottomRow = selection->rowAtPixel(rect.bottom - 1);
    if (shift) {
        selection->selectRow(topRow);
        selection->selectRow(bottomRow);
    } else {
        selection->setRows(topRow, bottomRow);
    }
    if (viewer->handleMessage(&message) != 1) {
        timeView->pixelToTime(rect.left, left);
        timeView->pixelToTime(rect.right, right);
    }
    if (shift)
        selection->extendRange(left, right);
    else
        selection->setRange(left, right);
    timeView->showSelection(selection);
    if (window) {
        window->setDrawingDeferred(wasDeferred);
        if (!wasDeferred) window->paint(false);
    }
    return true;
}

void PRangeSelectTool::dragContent(GViewer* viewer, PRangeSelection* selection, int options) {
    FSharedHolder<UDragPack> pack(new UDragPack(selection, viewer, options));
    URect bounds;
    if (viewer->getSelectionRect(selection, bounds)) pack->setDragRect(bounds);
    pack->doDragDrop();
}

// ---- End of a drag -----------------------------------------------------------------------

bool PRangeSelectTool::finishManipulation(GManipulator* manipulator) {
    PRangeSelection* selection = viewRange(manipulator ? manipulator->getView() : view);
    if (!selection) return false;
    if (!manipulator->isKindOf("PRangeSelectManipulator")) return GTool::finishManipulation(manipulator);
    auto* drag = static_cast<PRangeSelectManipulator*>(manipulator);
    using M = PRangeSelectManipulator;
    selection->setFlag(PRangeSelection::shownFlag, true);
    if (drag->getMode() & M::toggleRowsMode) selection->setFlag(PRangeSelection::anchorAtStartFlag, false);
    if (!(drag->getMode() & (M::timeOnlyMode | M::toggleRowsMode))) {
        selection->setRows(drag->getFirstRow(), drag->getLastRow());
        selection->setFlag(PRangeSelection::anchorFirstRowFlag, drag->getFirstRow() == drag->getAnchorRow());
    }
    if (!(drag->getMode() & M::rowsOnlyMode)) {
        const TTime start(drag->getStartTime());
        const TTime end(drag->getEndTime());
        selection->setRange(start, end);
        if (start.isEqual(end))
            if (PTimeView* timeView = asTimeView(drag->getView())) timeView->showSelection(selection);
    }
    selection->setNotify(true);
    selection->setFlag(PRangeSelection::anchorAtStartFlag, false);
    return true;
}

// ---- The alternate selection -------------------------------------------------------------

bool PRangeSelectTool::toggleAlternateSelection() {
    PRangeSelection* selection = viewRange(view);
    if (!selection) return false;
    if (!alternate) {
        alternate.reset(static_cast<PRangeSelection*>(selection->clone()));
    } else {
        PTimeView* timeView = asTimeView(view);
        if (timeView) timeView->hideSelection(selection);
        selection->swapWith(*alternate);
        URect rect;
        if (selection->getRect(rect)) {
            rect.inset(-toggleScrollMargin);
            view->scrollRectIntoView(rect);
        }
        if (timeView) timeView->showSelection(selection);
        selection->changed(GSelection::selectionChanged);
    }
    flags ^= alternateActiveFlag;
    return true;
}

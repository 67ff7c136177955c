#include "tools/PZoomTool.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSelectManipulator.h"
#include "gui/application/UController.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeView.h"
#include "tools/PEditToolLook.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PZoomTool, GTool, 0)

namespace {

UTranslationRecord zoomName { "Zoom" };
PEditToolLook zoomLook(PZoomTool::iconResource, PZoomTool::cursorResource, zoomName);

const FInitializer zoomStartHook(&PZoomTool::startUp, PZoomTool::startUpHookName);
const FTerminator zoomEndHook(&PZoomTool::shutDown, PZoomTool::startUpHookName);

PTimeEditor* timeEditorOf(GViewer* viewer) {
    if (!dynamic_cast<PTimeView*>(viewer)) return nullptr;
    return dynamic_cast<PTimeEditor*>(viewer->getEditor());
}

}  // namespace

PZoomTool::PZoomTool(GViewer* view) : GTool(view) {
    storeVisibleRange(view);
}

PZoomTool::PZoomTool(const PZoomTool& other)
    : GTool(other), zoomState(other.zoomState), storedStart(other.storedStart), storedEnd(other.storedEnd) {
}

bool PZoomTool::startUp() {
    return zoomLook.load();
}

bool PZoomTool::shutDown() {
    return zoomLook.unload();
}

UCursor* PZoomTool::getCursor(const UPoint&) {
    return cursorFor(cursorResource);
}

UBitmap* PZoomTool::getIcon() const {
    return zoomLook.icon;
}

const char* PZoomTool::getName() const {
    return zoomLook.getName();
}

void PZoomTool::storeVisibleRange(GViewer* viewer) {
    if (PTimeEditor* editor = timeEditorOf(viewer)) editor->getVisibleRange(storedStart, storedEnd);
}

void PZoomTool::setView(GViewer* newView) {
    GTool::setView(newView);
    storeVisibleRange(newView);
}

GManipulator* PZoomTool::createManipulator(GViewer* viewer, const UPoint& point) {
    if (!dynamic_cast<PTimeView*>(viewer)) return nullptr;
    UController* controller = UController::get();
    if (controller && controller->waitForDragStart())
        return new GSelectManipulator(viewer, point, viewer->getSelection());
    PTimeEditor* editor = timeEditorOf(viewer);
    if (!editor || !editor->getTimeScale()) return nullptr;
    TTime time;
    editor->getTimeScale()->pixelToTime(point.x, time);
    if (controller && controller->isDoubleClick()) {
        if (zoomState == bandZoomedState) {
            editor->setVisibleRange(storedStart, storedEnd, true);
            zoomState = normalState;
        } else {
            editor->zoomByFactor(time, 2.0f, true, true);
        }
    } else {
        const int keys = controller ? controller->pollModifiers() : 0;
        const int held = keys & (UController::shiftBit | UController::altBit | UController::controlBit);
        editor->zoomByFactor(time, held == UController::altBit ? 2.0f : 0.5f, true, true);
    }
    return new GNullManipulator(true);
}

bool PZoomTool::finishManipulation(GManipulator* manipulator) {
    if (!manipulator) return false;
    if (!manipulator->isKindOf("GSelectManipulator")) return manipulator->finish();
    auto* timeView = dynamic_cast<PTimeView*>(view);
    PTimeEditor* editor = timeEditorOf(view);
    if (!timeView || !editor || !timeView->getTimeScale()) return false;
    URect band;
    static_cast<GSelectManipulator*>(manipulator)->getBandRect(band);
    const int left = std::max(band.left, 0);
    const int right = std::max(band.right, left + narrowestBand);
    TTime start;
    TTime end;
    timeView->getTimeScale()->pixelToTime(left, start);
    timeView->getTimeScale()->pixelToTime(right, end);
    editor->getVisibleRange(storedStart, storedEnd);
    editor->setVisibleRange(start, end, true);
    zoomState = bandZoomedState;
    return true;
}

// The audio part viewer's pointer: the select tool's cursor over sizing,
// fade and volume handles, a click that selects the event under it and, when
// it is a double-click on a fade, opens the fade editor, and the info line's
// start or end field following a size drag.

#include "audio/MAudioEvent.h"
#include "audio/editors/PAEventHitTester.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/part/PAudioPartEditor.h"
#include "audio/editors/part/PAudioPartViewer.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSizeManipulator.h"
#include "gui/application/UController.h"
#include "timeedit/PArrangeInfoView.h"
#include "timeedit/PEventManipulators.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"

#include <climits>

namespace {

constexpr std::int32_t partViewerNoHandle { 0 };
constexpr std::int32_t partViewerEdgeHandle { 1 };
constexpr std::int32_t partViewerVolumeHandle { 2 };

}  // namespace

std::int32_t PAudioPartViewer::handleKindAt(const UPoint& point) {
    CmObject* object = findObjectAt(point);
    if (!object) return partViewerNoHandle;
    if (PEventManipulators* maker = PEventManipulators::get();
        maker && maker->isOnEventEdge(this, point, !hasViewFlag(sizingMovesContentsOption), nullptr))
        return partViewerEdgeHandle;
    auto* audio = dynamic_cast<MAudioEvent*>(object);
    if (!audio) return partViewerNoHandle;
    PAEventHitTester tester;
    if (tester.hitEditHandle(this, audio, point, INT_MIN)) return partViewerEdgeHandle;
    if (tester.hitVolumeHandle(this, audio, point, INT_MIN)) return partViewerVolumeHandle;
    return partViewerNoHandle;
}

bool PAudioPartViewer::mouseMoved(const UPoint& point) {
    if (auto* select = dynamic_cast<GSelectTool*>(getTool()); select && select->setCursorState(handleKindAt(point)))
        if (UController* controller = UController::get()) controller->setCursor(select->getCursor(point), this);
    return MEventViewer::mouseMoved(point);
}

bool PAudioPartViewer::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    auto* select = dynamic_cast<GSelectTool*>(getTool());
    if (select && controller && controller->pollModifiers() == 0) {
        CmObject* object = findObjectAt(point);
        if (object) select->select(object, true);
        if (auto* audio = dynamic_cast<MAudioEvent*>(object)) {
            PAudioFunctions functions(this, nullptr);
            if (functions.openFadeEditorAt(audio, point, true) && controller->isDoubleClick()) {
                functions.openFadeEditorAt(audio, point, false);
                return true;
            }
        }
    }
    return MEventViewer::mouseDown(point);
}

// The info line shows where the dragged edge went before the event's own values arrive.
bool PAudioPartViewer::finishManipulation(GManipulator* manipulator) {
    auto* sizing = dynamic_cast<GSizeManipulator*>(manipulator);
    CmObject* sized = sizing ? sizing->getObject() : nullptr;
    if (!sized || !infoLine || infoLine->getShownObject() != sized)
        return MEventViewer::finishManipulation(manipulator);
    URect before;
    URect after;
    sizing->getOldRect(before);
    sizing->getNewRect(after);
    const bool leftEdge = after.left != before.left;
    const int x = leftEdge ? after.left : after.right;
    TTime time;
    pixelToTime(x, time);
    snapTime(time, x, sized);
    if (TTimeValue* field = leftEdge ? infoLine->getStartValue() : infoLine->getEndValue()) field->setTime(time);
    return MEventViewer::finishManipulation(manipulator);
}

#include "graphed/GSelectTool.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GAction.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSelectManipulator.h"
#include "graphed/GSelection.h"
#include "graphed/GViewer.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"

TARVEX_DEFINE_CLASS(GSelectTool, GTool, 0)

namespace {

UTranslationRecord selectName { "Object Selection" };

}  // namespace

const char* GSelectTool::getName() const {
    return getTranslatedString(&selectName);
}

UCursor* GSelectTool::getCursor(const UPoint&) {
    if (cursorState == 1) return cursorFor(grabCursorId);
    if (cursorState == 2) return cursorFor(edgeCursorId);
    return cursorFor(defaultCursorId);
}

bool GSelectTool::setCursorState(std::int32_t state) {
    const bool changedState = state != cursorState;
    cursorState = state;
    return changedState;
}

void GSelectTool::select(CmObject* object, bool exclusive) {
    GSelection* selection = view ? view->getSelection() : nullptr;
    if (!selection) return;
    const bool selected = selection->containsEqual(object);
    if (selected && (!exclusive || selection->getCount() == 1)) return;
    selection->setNotify(false);
    if (selected) selection->removeObject(object);
    view->selectionWillChange(selection);
    selection->removeAll();
    selection->add(object);
    selection->setNotify(true);
    view->selectionChanged(selection);
}

GManipulator* GSelectTool::createManipulator(GViewer* viewer, const UPoint& point) {
    GSelection* selection = viewer ? viewer->getSelection() : nullptr;
    UController* controller = UController::get();
    if (!selection || !controller) return nullptr;
    const int modifiers = controller->pollModifiers();
    const bool shift = modifiers & UController::shiftBit;
    const bool alt = modifiers & UController::altBit;
    CmObject* object = viewer->findObjectAt(point);
    if (object && (!shift || alt)) return pressOnObject(viewer, object, modifiers);
    if (object) {
        if (!controller->waitForDragStart()) {
            toggle(viewer, selection, object);
            return nullptr;
        }
    }
    if (!(controller->pollModifiers() & UController::shiftBit)) {
        viewer->selectionWillChange(selection);
        selection->removeAll();
    }
    return new GSelectManipulator(viewer, point, selection);
}

GManipulator* GSelectTool::pressOnObject(GViewer* viewer, CmObject* object, int modifiers) {
    UController* controller = UController::get();
    select(object, false);
    if (!(modifiers & UController::altBit) && controller->isDoubleClick()) {
        return new GNullManipulator(sendOpen(viewer, object));
    }
    if (controller->waitForDragStart())
        dragSelection(viewer, viewer->getSelection(), modifiers);
    else
        select(object, true);
    return new GNullManipulator(true);
}

bool GSelectTool::sendOpen(GViewer* viewer, CmObject* object) {
    FSharedHolder<GAction> action(new GAction("Edit", openActionName));
    action->addObjectAttribute("Object", object, false);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    return viewer->handleMessage(&message) > 0;
}

void GSelectTool::dragSelection(GViewer* viewer, GSelection* selection, int modifiers) {
    const int options = (modifiers & UController::controlBit) ? axisDragOptions : dragOptions;
    FSharedHolder<UDragPack> pack(new UDragPack(selection, viewer, options));
    URect bounds;
    if (viewer->getSelectionRect(selection, bounds)) pack->setDragRect(bounds);
    pack->doDragDrop();
}

void GSelectTool::toggle(GViewer* viewer, GSelection* selection, CmObject* object) {
    if (selection->containsEqual(object)) {
        selection->setNotify(false);
        viewer->selectionWillChange(selection);
        selection->removeObject(object);
        selection->setNotify(true);
    } else {
        selection->add(object);
    }
    viewer->selectionChanged(selection);
}

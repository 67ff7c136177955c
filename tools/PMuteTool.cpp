#include "tools/PMuteTool.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FTerminator.h"
#include "engine/MEvent.h"
#include "graphed/GAction.h"
#include "graphed/GSelectManipulator.h"
#include "graphed/GSelection.h"
#include "graphed/GViewer.h"
#include "timeedit/PTimeView.h"
#include "tools/HeldModifiers.h"
#include "tools/PEditToolLook.h"
#include "tools/PMuteManipulator.h"

TARVEX_DEFINE_CLASS(PMuteTool, GTool, 0)

namespace {

UTranslationRecord muteName { "Mute" };
PEditToolLook muteLook(PMuteTool::iconResource, PMuteTool::cursorResource, muteName);

const FInitializer muteStartHook(&PMuteTool::startUp, PMuteTool::startUpHookName);
const FTerminator muteEndHook(&PMuteTool::shutDown, PMuteTool::startUpHookName);

void showAgain(GViewer* viewer, GSelection* selection) {
    selection->setNotify(true);
    if (auto* timeView = dynamic_cast<PTimeView*>(viewer)) timeView->showSelection(selection);
}

}  // namespace

bool PMuteTool::startUp() {
    return muteLook.load();
}

bool PMuteTool::shutDown() {
    return muteLook.unload();
}

UCursor* PMuteTool::getCursor(const UPoint&) {
    return cursorFor(cursorResource);
}

UBitmap* PMuteTool::getIcon() const {
    return muteLook.icon;
}

const char* PMuteTool::getName() const {
    return muteLook.getName();
}

GManipulator* PMuteTool::createManipulator(GViewer* viewer, const UPoint& point) {
    if (!viewer) return nullptr;
    GSelection* selection = viewer->getSelection();
    const int keys = heldModifiers();
    if ((keys & (UController::shiftBit | UController::controlBit)) && selection)
        return new GSelectManipulator(viewer, point, selection);
    CmObject* object = viewer->findObjectAt(point);
    if (!object) return selection ? new GSelectManipulator(viewer, point, selection) : nullptr;
    return new PMuteManipulator(viewer, point, object);
}

bool PMuteTool::finishManipulation(GManipulator* manipulator) {
    if (!manipulator) return false;
    if (!manipulator->isKindOf("GSelectManipulator")) return manipulator->finish();
    auto* band = static_cast<GSelectManipulator*>(manipulator);
    GViewer* viewer = band->getView();
    auto* selection = dynamic_cast<GSelection*>(band->getContext());
    if (!viewer || !selection) return false;
    URect rect;
    band->getBandRect(rect);
    auto* timeView = dynamic_cast<PTimeView*>(viewer);
    const bool list = selection->getKind() == GSelection::listKind;
    if (list) {
        selection->setNotify(false);
        if (timeView) timeView->hideSelection(selection);
        selection->removeAll();
    }
    CmLinkedList found;
    viewer->collectObjectsInRect(rect, found);
    if (found.getCount() == 0) {
        showAgain(viewer, selection);
        return false;
    }
    auto* muted = new CmLinkedList;
    auto* unmuted = new CmLinkedList;
    auto walk = found.createIterator();
    while (!walk->isDone()) {
        CmObject* object = walk->next();
        if (list) selection->add(object);
        auto* event = dynamic_cast<MEvent*>(object);
        (event && event->isMuted() ? muted : unmuted)->add(object);
    }
    const int keys = heldModifiers();
    if (keys & (UController::shiftBit | UController::controlBit)) {
        const char* name =
            (keys & UController::shiftBit) ? PMuteManipulator::muteAction : PMuteManipulator::unmuteAction;
        muted->release();
        unmuted->release();
        send(viewer, name, new CmLinkedList(&found));
    } else {
        // Each event changes to the other state.
        if (unmuted->getCount() > 0)
            send(viewer, PMuteManipulator::muteAction, unmuted);
        else
            unmuted->release();
        if (muted->getCount() > 0)
            send(viewer, PMuteManipulator::unmuteAction, muted);
        else
            muted->release();
    }
    showAgain(viewer, selection);
    return true;
}

void PMuteTool::send(GViewer* viewer, const char* name, CmContainer* objects) {
    FSharedHolder<GAction> action(new GAction(PMuteManipulator::editCategory, name));
    action->addObjectAttribute("Objects", objects, true);
    objects->release();
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    viewer->handleMessage(&message);
}

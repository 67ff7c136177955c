#include "tools/PGlueTool.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FTerminator.h"
#include "graphed/GAction.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GViewer.h"
#include "gui/geometry/UPoint.h"
#include "tools/PEditToolLook.h"
TARVEX_DEFINE_CLASS(PGlueTool, GTool, 0)

namespace {

UTranslationRecord glueName { "Glue" };
PEditToolLook glueLook(PGlueTool::iconResource, PGlueTool::cursorResource, glueName);

const FInitializer glueStartHook(&PGlueTool::startUp, PGlueTool::startUpHookName);
const FTerminator glueEndHook(&PGlueTool::shutDown, PGlueTool::startUpHookName);

}  // namespace

bool PGlueTool::startUp() {
    return glueLook.load();
}

bool PGlueTool::shutDown() {
    return glueLook.unload();
}

UCursor* PGlueTool::getCursor(const UPoint&) {
    return cursorFor(cursorResource);
}

UBitmap* PGlueTool::getIcon() const {
    return glueLook.icon;
}

const char* PGlueTool::getName() const {
    return glueLook.getName();
}

// The view's handler decides whether the glue can be done; a click off any event does nothing.
GManipulator* PGlueTool::createManipulator(GViewer* viewer, const UPoint& point) {
    CmObject* object = viewer ? viewer->findObjectAt(point) : nullptr;
    if (!object) return nullptr;
    FSharedHolder<GAction> action(new GAction("Edit", glueAction));
    action->addObjectAttribute("Object", object, false);
    action->addObjectAttribute("Point", new UPoint(point), true);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    viewer->handleMessage(&message);
    return new GNullManipulator(true);
}

#include "tools/PEraseTool.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "tools/PEarseManipulator.h"
#include "tools/PEditToolLook.h"
TARVEX_DEFINE_CLASS(PEraseTool, GTool, 0)

namespace {

UTranslationRecord eraseName { "Erase" };
PEditToolLook eraseLook(PEraseTool::iconResource, PEraseTool::cursorResource, eraseName);

const FInitializer eraseStartHook(&PEraseTool::startUp, PEraseTool::startUpHookName);
const FTerminator eraseEndHook(&PEraseTool::shutDown, PEraseTool::startUpHookName);

}  // namespace

bool PEraseTool::startUp() {
    return eraseLook.load();
}

bool PEraseTool::shutDown() {
    return eraseLook.unload();
}

UCursor* PEraseTool::getCursor(const UPoint&) {
    return cursorFor(cursorResource);
}

UBitmap* PEraseTool::getIcon() const {
    return eraseLook.icon;
}

const char* PEraseTool::getName() const {
    return eraseLook.getName();
}

GManipulator* PEraseTool::createManipulator(GViewer* viewer, const UPoint& point) {
    return viewer ? new PEarseManipulator(viewer, point) : nullptr;
}

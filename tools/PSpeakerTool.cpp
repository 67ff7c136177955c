#include "tools/PSpeakerTool.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "tools/PEditToolLook.h"

TARVEX_DEFINE_CLASS(PSpeakerTool, GTool, 0)

namespace {

UTranslationRecord speakerName { "Play" };
PEditToolLook speakerLook(PSpeakerTool::iconResource, PSpeakerTool::cursorResource, speakerName);

const FInitializer speakerStartHook(&PSpeakerTool::startUp, PSpeakerTool::startUpHookName);
const FTerminator speakerEndHook(&PSpeakerTool::shutDown, PSpeakerTool::startUpHookName);

}  // namespace

bool PSpeakerTool::startUp() {
    return speakerLook.load();
}

bool PSpeakerTool::shutDown() {
    return speakerLook.unload();
}

UCursor* PSpeakerTool::getCursor(const UPoint&) {
    return cursorFor(cursorResource);
}

UBitmap* PSpeakerTool::getIcon() const {
    return speakerLook.icon;
}

const char* PSpeakerTool::getName() const {
    return speakerLook.getName();
}

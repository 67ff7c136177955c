#include "tools/PScrubTool.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "tools/PEditToolLook.h"

TARVEX_DEFINE_CLASS(PScrubTool, GTool, 0)

namespace {

UTranslationRecord scrubName { "Scrub" };
PEditToolLook scrubLook(PScrubTool::iconResource, PScrubTool::cursorResource, scrubName);

const FInitializer scrubStartHook(&PScrubTool::startUp, PScrubTool::startUpHookName);
const FTerminator scrubEndHook(&PScrubTool::shutDown, PScrubTool::startUpHookName);

}  // namespace

bool PScrubTool::startUp() {
    return scrubLook.load();
}

bool PScrubTool::shutDown() {
    return scrubLook.unload();
}

UCursor* PScrubTool::getCursor(const UPoint&) {
    return cursorFor(cursorResource);
}

UBitmap* PScrubTool::getIcon() const {
    return scrubLook.icon;
}

const char* PScrubTool::getName() const {
    return scrubLook.getName();
}

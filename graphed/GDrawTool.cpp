#include "graphed/GDrawTool.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GDirectManipulator.h"

TARVEX_DEFINE_CLASS(GDrawTool, GTool, 0)

namespace {

UTranslationRecord drawName { "Draw" };

}  // namespace

const char* GDrawTool::getName() const {
    return getTranslatedString(&drawName);
}

GManipulator* GDrawTool::createManipulator(GViewer* viewer, const UPoint& point) {
    return new GDirectManipulator(viewer, point, 0, nullptr);
}

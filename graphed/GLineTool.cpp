#include "graphed/GLineTool.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GLineManipulator.h"

TARVEX_DEFINE_CLASS(GLineTool, GTool, 0)

namespace {

UTranslationRecord lineName { "Line" };

}  // namespace

const char* GLineTool::getName() const {
    return getTranslatedString(&lineName);
}

GManipulator* GLineTool::createManipulator(GViewer* viewer, const UPoint& point) {
    return new GLineManipulator(viewer, point);
}

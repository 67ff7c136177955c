#include "graphed/GTool.h"

#include "collect/FClass.h"
#include "graphed/GManipulator.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UCursorCache.h"

#include <array>

TARVEX_DEFINE_CLASS(GTool, FShared, 0)

namespace {

std::array<UBitmap*, static_cast<std::size_t>(GTool::Icon::count)> icons {};

}  // namespace

void GTool::setIcon(Icon which, UBitmap* bitmap) {
    UBitmap*& slot = icons[static_cast<std::size_t>(which)];
    if (bitmap) bitmap->retain();
    if (slot) slot->release();
    slot = bitmap;
}

UBitmap* GTool::getStandardIcon(Icon which) {
    return icons[static_cast<std::size_t>(which)];
}

GManipulator* GTool::createManipulator(GViewer*, const UPoint&) {
    return nullptr;
}

bool GTool::finishManipulation(GManipulator* manipulator) {
    return manipulator && manipulator->finish();
}

UCursor* GTool::getCursor(const UPoint&) {
    return cursorFor(defaultCursorId);
}

UCursor* GTool::cursorFor(int id) {
    return getCursorForId(id);
}

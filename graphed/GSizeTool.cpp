#include "graphed/GSizeTool.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GSelection.h"
#include "graphed/GViewer.h"

TARVEX_DEFINE_CLASS(GSizeTool, GTool, 0)

namespace {

UTranslationRecord sizeName { "Size Objects" };

bool isSingleEdge(std::uint32_t edge) {
    return edge == GSizeTool::leftEdge || edge == GSizeTool::topEdge || edge == GSizeTool::rightEdge ||
           edge == GSizeTool::bottomEdge;
}

// Of two opposite edges both allowed, the one on the point's side of the middle.
std::uint32_t pickEdge(std::uint32_t allowed, std::uint32_t low, std::uint32_t high, bool lowSide) {
    const bool lowAllowed = allowed & low;
    const bool highAllowed = allowed & high;
    if (lowAllowed && highAllowed) return lowSide ? low : high;
    if (lowAllowed) return low;
    if (highAllowed) return high;
    return 0;
}

}  // namespace

const char* GSizeTool::getName() const {
    return getTranslatedString(&sizeName);
}

GManipulator* GSizeTool::createManipulator(GViewer* viewer, const UPoint& point) {
    GSelection* selection = viewer ? viewer->getSelection() : nullptr;
    CmObject* object = selection ? viewer->findObjectAt(point) : nullptr;
    if (!object) return nullptr;
    if (!selection->containsEqual(object)) {
        selection->setNotify(false);
        viewer->selectionWillChange(selection);
        selection->removeAll();
        selection->add(object);
        selection->setNotify(true);
        viewer->selectionChanged(selection);
    }
    return viewer->createManipulatorFor(this, point);
}

std::uint32_t GSizeTool::edgeAt(const UPoint& point, const URect& rect) const {
    if (isSingleEdge(edges)) return edges;
    const bool left = point.x < rect.left + (rect.right - rect.left) / 2;
    const bool above = point.y < rect.top + (rect.bottom - rect.top) / 2;
    return pickEdge(edges, leftEdge, rightEdge, left) | pickEdge(edges, topEdge, bottomEdge, above);
}

UCursor* GSizeTool::getCursor(const UPoint& point) {
    CmObject* object = view ? view->findObjectAt(point) : nullptr;
    URect rect;
    if (!object || !view->getObjectRect(object, rect)) return cursorFor(defaultCursorId);
    return cursorFor(isSingleEdge(edgeAt(point, rect)) ? edgeCursorId : defaultCursorId);
}

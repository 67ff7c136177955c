// The input side of PTimeView: keys that move a range selection, the wheel,
// the vertical zoom commands, the drop of a range-selection drag, the tool
// change and scrolling an object into view.
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "graphed/GAction.h"
#include "graphed/GTool.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/grid/UScale.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UScrollView.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeView.h"
#include "transport/TTime.h"

#include <cmath>

namespace {

constexpr const char* nudgeCategory { "Nudge" };
constexpr const char* editCategory { "Edit" };
constexpr const char* zoomInVertical { "Zoom In Vertical" };
constexpr const char* zoomOutVertical { "Zoom Out Vertical" };
constexpr const char* horizontalScrollMessage { "HorizontalScroll" };

void submitNudge(const char* name) {
    FSharedHolder<GAction> action(new GAction(nudgeCategory, name));
    action->submit();
}

}  // namespace

UScrollView* PTimeView::findScrollView() const {
    for (UView* view = getSuperview(); view; view = view->getSuperview())
        if (view->isKindOf("UScrollView")) return static_cast<UScrollView*>(view);
    return nullptr;
}

void PTimeView::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == verticalScale) {
        redraw();
        return;
    }
    GViewer::update(sender, message);
}

int PTimeView::handleMessage(FMessage* message) {
    if (message->isNamed(GEditor::navigationMessage)) return onNavigation(message);
    if (message->isNamed(GEditor::wheelMessage)) {
        const int answer = onWheel(message);
        if (answer != 0) return answer;
        return GViewer::handleMessage(message);
    }
    const bool query = message->isId(GAction::canPerformMessage);
    if (query || message->isId(GAction::submitMessage)) {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (action && action->getCategory() == editCategory) {
            if (action->getName() == zoomInVertical) return onVerticalZoom(true, query);
            if (action->getName() == zoomOutVertical) return onVerticalZoom(false, query);
        }
    }
    return GViewer::handleMessage(message);
}

int PTimeView::onNavigation(FMessage* message) {
    PRangeSelection* range = getRangeSelection();
    if (!range || range->isEmpty()) return 0;
    const std::int32_t direction = message->getIntAttribute(GEditor::directionAttribute);
    if (direction == leftDirection || direction == rightDirection) {
        submitNudge(direction == leftDirection ? "Left" : "Right");
        return 1;
    }
    if (direction != upDirection && direction != downDirection) return 1;
    if (!range->getVerticalScale()) return 0;
    moveRangeByRow(range, direction);
    return 1;
}

bool PTimeView::moveRangeByRow(PRangeSelection* range, int direction) {
    hideSelection(range);
    range->shiftRows(direction == upDirection ? -1 : 1);
    URect visible;
    if (getVisibleClientRect(visible)) {
        visible.inset(navigationInset);
        if (direction == upDirection)
            visible.top = range->getTopPixel();
        else
            visible.bottom = range->getBottomPixel();
        visible.inset(-1);
        scrollRectIntoView(visible);
    }
    showSelection(range);
    return true;
}

// One notch scrolls a fifth of the scroll view: vertically, or with Shift
// horizontally in the opposite sense.
int PTimeView::onWheel(FMessage* message) {
    UScrollView* scroller = findScrollView();
    if (!scroller) return 0;
    const std::int32_t distance = message->getIntAttribute("Distance");
    UController* controller = UController::get();
    const bool shift = controller && (controller->pollModifiers() & UController::shiftBit);
    UValue* value = shift ? scroller->getHorizontalScrollValue() : scroller->getVerticalScrollValue();
    if (!value) return 1;
    if (shift)
        value->userSetValue(value->getValue() + distance * (scroller->getWidth() / wheelDivisor));
    else
        value->userSetValue(value->getValue() - distance * (scroller->getHeight() / wheelDivisor));
    return 1;
}

int PTimeView::onVerticalZoom(bool zoomIn, bool query) {
    if (!verticalScale) return -1;
    if (query) return 1;
    UIntValue* zoom = verticalScale->getPositionValue();
    const double step = zoomIn ? verticalZoomStep : -verticalZoomStep;
    zoom->setNormalized(static_cast<float>(zoom->getNormalized() + step));
    if (CmObject* client = zoom->getClient()) client->update(zoom, UValue::valueChanged);
    return 1;
}

int PTimeView::drop(const UPoint& point, UDragPack* pack) {
    PRangeSelection* range = getRangeSelection();
    if (!range || !pack || !pack->isFromView(this)) return GViewer::drop(point, pack);
    UPoint from(pack->getStartPoint());
    UPoint to(point);
    if (pack->getFlags() & UDragPack::xLockedFlag) to.x = from.x;
    UPoint snappedFrom(from);
    UPoint snappedTo(to);
    constrainPoint(snappedFrom, pack);
    constrainPoint(snappedTo, pack);
    if (snappedFrom.y == snappedTo.y && from.x == to.x) return dropRefused;
    const TTime notedStart(range->getStart());
    const int notedRow = range->getFirstRow();
    const int answer = GViewer::drop(point, pack);
    if (answer == dropRefused) return answer;
    if (PTimeEditor* editor = getTimeEditor()) editor->setTracking(false);
    if (FDependencies* table = FDependencies::getGlobal()) table->flushDeferred(nullptr);
    if (range->getStart().isEqual(notedStart) && range->getFirstRow() == notedRow) followDrop(range, from, to);
    return answer;
}

void PTimeView::followDrop(PRangeSelection* range, const UPoint& from, const UPoint& to) {
    hideSelection(range);
    const double length = range->getEnd().diff(range->getStart());
    TTime start;
    pixelToTime(range->getStartPixel() + to.x - from.x, start);
    snapTime(start, 0, nullptr);
    TTime end(start);
    end.addValue(TTime(range->getEnd().getDomain(), length).getValueIn(end.getDomain()));
    if (range->getVerticalScale()) {
        const int row = range->rowAtPixel(range->getTopPixel() + to.y - from.y);
        range->selectRowSpan(row, row + range->getLastRow() - range->getFirstRow());
    }
    range->setRange(start, end);
    showSelection(range);
}

bool PTimeView::keepsSelection(GTool* tool) {
    GSelection* selection = getSelection();
    const int mask = tool->getSelectionKinds();
    if (mask == 0) return selection->getKind() == GSelection::listKind;
    return (mask & selection->getKind()) != 0;
}

void PTimeView::setTool(GTool* tool) {
    if (!tool || !getSelection() || keepsSelection(tool)) return GViewer::setTool(tool);
    GSelection* selection = getSelection();
    hideSelection(selection);
    selection->removeAll();
    dropSelection();
    GViewer::setTool(tool);
    getSelection();
}

void PTimeView::scrollToObject(CmObject* object) {
    URect rect;
    if (!getObjectRect(object, rect)) return;
    URect visible;
    if (!getVisibleClientRect(visible)) return;
    const UPoint corner(rect.left, rect.top);
    if (visible.contains(corner)) return;
    PTimeEditor* editor = getTimeEditor();
    UScrollView* pane = editor ? editor->findScrollViewOf(this) : nullptr;
    if (!pane) return;
    if (corner.x < visible.left || corner.x > visible.right) {
        if (UValue* horizontal = pane->getHorizontalScrollValue()) horizontal->userSetValue(corner.x - scrollMargin);
        FSharedHolder<FMessage> scrolled(new FMessage(horizontalScrollMessage));
        editor->handleMessage(scrolled.get());
    }
    if (corner.y < visible.top || corner.y > visible.bottom)
        if (UValue* vertical = pane->getVerticalScrollValue()) vertical->userSetValue(corner.y - scrollMargin);
}

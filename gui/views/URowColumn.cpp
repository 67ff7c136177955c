#include "gui/views/URowColumn.h"

#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(URowColumn, UView, 0)

bool URowColumn::addSubview(UView* view) {
    if (!UView::addSubview(view)) return false;
    layout();
    return true;
}

bool URowColumn::removeSubview(UView* view) {
    if (!UView::removeSubview(view)) return false;
    layout();
    return true;
}

bool URowColumn::moveSubviewTo(UView* view, int index) {
    CmLinkedList* list = getSubviews();
    if (!list || !list->removeObject(view)) return false;
    return list->insertAt(std::min(index, list->getCount()), view);
}

bool URowColumn::insertViewBefore(UView* view, UView* other) {
    if (!UView::addSubview(view)) return false;
    if (other && other != view) {
        const std::vector<UView*> views = subviewsInOrder();
        const auto found = std::find(views.begin(), views.end(), other);
        if (found != views.end()) moveSubviewTo(view, static_cast<int>(found - views.begin()));
    }
    layout();
    return true;
}

bool URowColumn::insertViewAt(UView* view, int index) {
    if (!UView::addSubview(view)) return false;
    if (index >= 0 && index + 1 < getSubviewCount()) moveSubviewTo(view, index);
    layout();
    return true;
}

void URowColumn::setSpacing(int h, int v) {
    marginX = spacingX = h;
    marginY = spacingY = v;
    layout();
}

void URowColumn::setMarginsAndSpacing(int newMarginX, int newMarginY, int newSpacingX, int newSpacingY) {
    marginX = newMarginX;
    marginY = newMarginY;
    spacingX = newSpacingX;
    spacingY = newSpacingY;
    layout();
}

void URowColumn::layout() {
    if (layoutSuspended) return;
    const std::vector<UView*> views = subviewsInOrder();
    if (views.empty()) return;
    int position = isRow() ? marginX : marginY;
    int largestRight = 0;
    int largestBottom = 0;
    for (UView* view : views) {
        URect placed = view->getFrame();
        if (isRow()) {
            placed.moveTo({ position, marginY });
            position = placed.right + spacingX;
        } else {
            placed.moveTo({ marginX, position });
            position = placed.bottom + spacingY;
        }
        largestRight = std::max(largestRight, placed.right);
        largestBottom = std::max(largestBottom, placed.bottom);
        view->setFrame(placed, true);
    }
    URect fitted = getFrame();
    fitted.right = fitted.left + marginX + largestRight;
    fitted.bottom = fitted.top + marginY + largestBottom;
    if (UView* super = getSuperview()) {
        super->setSubviewFrame(this, fitted, true);
    } else {
        setFrame(fitted, true);
    }
}

bool URowColumn::drawContent(const URect&) {
    if (!(layoutFlags & layoutDrawBackground)) return true;
    UScheme* scheme = getScheme();
    if (!scheme) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    scheme->drawElement(&port, URect(getWidth(), getHeight()), backgroundElement, nullptr);
    return true;
}

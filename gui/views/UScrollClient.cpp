#include "gui/views/UScrollClient.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/views/UScrollView.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UScrollClient, UView, 0)

UScrollView* UScrollClient::getScrollView() const {
    UView* above = getSuperview();
    return above && above->isKindOf("UScrollView") ? static_cast<UScrollView*>(above) : nullptr;
}

int UScrollClient::handleMessage(FMessage* message) {
    if (!message->isId(UScrollView::contextMenuMessage)) return 0;
    if (message->getObjectAttribute(UScrollView::baseViewAttribute) != this) return 0;
    UView* content = getFirstSubview();
    return content ? content->handleMessage(message) : 0;
}

bool UScrollClient::drawSubviews(const URect& updateRect) {
    if (paintsWholeClient()) {
        UDrawPort port(this);
        port.setBrush(getScrollView()->getBackgroundBrush());
        // The views inside that cover their own areas (the content, or the rows of a content that
        // leaves the space between them) are not filled under; a large one would be filled twice.
        std::vector<URect> painted;
        collectWholePainters(painted);
        UPoint offset;
        getWindowOffset(offset);
        for (URect& area : painted) area.offset(-offset.x, -offset.y);
        for (const URect& part : updateRect.outside(painted)) port.fillRect(part);
    }
    return UView::drawSubviews(updateRect);
}

bool UScrollClient::paintsWholeClient() const {
    const UScrollView* scrollView = getScrollView();
    return scrollView && !(scrollView->getStyle() & UScrollView::ownBackgroundFlag);
}

bool UScrollClient::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    if (isUpdateDeferred()) {
        invalidateRect(rect);
        return true;
    }
    const UScrollView* scrollView = getScrollView();
    const UView* content = getFirstSubview();
    if (scrollView && (scrollView->getStyle() & UScrollView::ownBackgroundFlag)) {
        // Only what the content does not cover is erased: up to four strips.
        const URect covered = content ? content->getFrame() : URect();
        UDrawPort port(this);
        const URect strips[] { URect(rect.left, rect.top, rect.right, std::min(rect.bottom, covered.top)),
                               URect(rect.left, std::max(rect.top, covered.bottom), rect.right, rect.bottom),
                               URect(rect.left, std::max(rect.top, covered.top), std::min(rect.right, covered.left),
                                     std::min(rect.bottom, covered.bottom)),
                               URect(std::max(rect.left, covered.right), std::max(rect.top, covered.top), rect.right,
                                     std::min(rect.bottom, covered.bottom)) };
        for (const URect& strip : strips) {
            if (!strip.isEmpty()) port.eraseRect(strip);
        }
    }
    drawSubviews(rect);
    return true;
}

bool UScrollClient::setSubviewFrame(UView* subview, const URect& rect, bool invalidate) {
    subview->setFrame(rect, invalidate);
    if (UScrollView* scrollView = getScrollView()) scrollView->updateScrollRanges();
    return true;
}

#include "aoperator/views/ANodeView.h"

#include "aoperator/ANode.h"
#include "collect/FClass.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"

TARVEX_DEFINE_CLASS(ANodeView, UView, 0)

ANodeView::ANodeView(const URect& frame, ANode* node) : UView(frame, nullptr), node(node) {
}

UPoint ANodeView::centreInContainer() const {
    const URect own = getFrame();
    UPoint centre((own.left + own.right) / 2, (own.top + own.bottom) / 2);
    if (const UView* box = getSuperview())
        centre = UPoint(centre.x + box->getFrame().left, centre.y + box->getFrame().top);
    return centre;
}

bool ANodeView::drawSubviews(const URect&) {
    UDrawPort port(this);
    const URect area(0, 0, getFrame().getWidth(), getFrame().getHeight());
    const UScheme* scheme = getScheme();
    const bool input = node && node->isInput();
    if (scheme) port.setBrush(UBrush(scheme->getColor(input ? inputColorIndex : outputColorIndex)));
    port.fillRect(area);
    if (scheme) port.setPen(UPen(scheme->getColor(frameColorIndex)));
    port.frameRect(area);
    return true;
}

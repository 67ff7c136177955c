#include "program/PIconView.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"

TARVEX_DEFINE_CLASS(PIconView, GView, 0)

PIconView::PIconView(const URect& frame, CmObject* model) : GView(frame, model) {
}

bool PIconView::drawContent(const URect&) {
    UDrawPort port(this);
    drawIcon(&port);
    return true;
}

void PIconView::drawIcon(UDrawDevice* device) {
    UScheme* scheme = getScheme();
    if (!scheme) return;
    const URect whole(getFrame().getWidth(), getFrame().getHeight());
    scheme->drawElement(device, whole, iconElement, nullptr);
}

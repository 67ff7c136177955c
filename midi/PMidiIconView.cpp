#include "midi/PMidiIconView.h"

#include "collect/FClass.h"
#include "devices/PDevice.h"
#include "gui/drawing/UDrawDevice.h"
#include "gui/drawing/UScheme.h"

TARVEX_DEFINE_CLASS(PMidiIconView, PIconView, 0)

PMidiIconView::PMidiIconView(const URect& frame, CmObject* device) : PIconView(frame, device) {
}

void PMidiIconView::drawIcon(UDrawDevice* device) {
    PIconView::drawIcon(device);
    const auto* shown = dynamic_cast<const PDevice*>(getModel());
    const UScheme* scheme = getScheme();
    if (!shown || !scheme) return;
    device->setFont(scheme->getFont(textFontIndex));
    device->drawText(shown->getDisplayName().getChars(), UPoint(textLeft, displayNameTop));
    device->drawText(shown->getNameText().getChars(), UPoint(textLeft, displayNameTop + nameBelowDisplayName));
}

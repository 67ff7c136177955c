#include "timeedit/PTimeScaleMenu.h"

#include "collect/FClass.h"
#include "gui/controls/UUpDownBox.h"
#include "gui/values/UValue.h"
#include "timeedit/PTimeScaleView.h"

TARVEX_DEFINE_CLASS(PTimeScaleMenu, UView, 0)

PTimeScaleMenu::PTimeScaleMenu(const URect& frame, PTimeScaleView* ruler) : UView(frame, nullptr), ruler(ruler) {
    URect bounds;
    getBounds(bounds);
    auto* stepper = new UUpDownBox(bounds, stepperStyle, nullptr);
    stepper->setAutosizeFlags(fillAutosize);
    stepper->setClient(this, stepperTag);
    addSubview(stepper);
}

UPoint PTimeScaleMenu::menuPoint() const {
    UPoint corner(0, 0);
    localToScreen(corner);
    return UPoint(corner.x - menuShiftLeft, corner.y + getHeight());
}

void PTimeScaleMenu::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || value->getTag() != stepperTag) return UView::update(sender, message);
    if (value->getValue() != 0 && ruler) ruler->showFormatMenu(menuPoint());
}

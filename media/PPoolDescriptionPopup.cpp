#include "media/PPoolDescriptionPopup.h"

#include "collect/FClass.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextLayout.h"
#include "gui/geometry/UPoint.h"
#include "gui/views/UTextView.h"

TARVEX_DEFINE_CLASS(PPoolDescriptionPopup, UPopupWindow, 0)

namespace {

int popupMargin() {
    const UScheme* scheme = UScheme::getCurrent();
    return scheme ? scheme->getMetric(PPoolDescriptionPopup::marginMetric) : 0;
}

}  // namespace

PPoolDescriptionPopup::PPoolDescriptionPopup(const char* text, const UPoint& cellTopLeft)
    : UPopupWindow(frameFor(text, cellTopLeft), thinBorder | closesOnDeactivate, nullptr) {
    URect area = getClientRect();
    area.offset(-area.left, -area.top);
    area.inset(popupMargin());
    addSubview(new UTextView(area, text, UTextLayout::alignLeft));
}

URect PPoolDescriptionPopup::frameFor(const char* text, const UPoint& cellTopLeft) {
    UPoint size;
    if (const UScheme* scheme = UScheme::getCurrent()) measureText(text, scheme->getFont(fontIndex), 0, &size);
    const int width = size.x + 2 * textViewMargin + 2 * popupMargin();
    const int height = size.y + 2 * popupMargin();
    return URect(cellTopLeft.x, cellTopLeft.y - height, cellTopLeft.x + width, cellTopLeft.y);
}

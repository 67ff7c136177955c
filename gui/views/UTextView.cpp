#include "gui/views/UTextView.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextLayout.h"

TARVEX_DEFINE_CLASS(UTextView, UDecor, 0)

UTextView::UTextView(const URect& frame, const char* text, std::uint16_t textFlags)
    : UDecor(frame, text), textFlags(textFlags) {
    if (const UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(fontIndex);
    font.setColor(UColor(textColor));
    font.setTextMode(0);
}

bool UTextView::drawContent(const URect&) {
    UDrawPort port(this);
    URect area(getWidth(), getHeight());
    area.left += margin;
    area.right -= margin;
    layoutText(&port, getTitle().getChars(), area, textFlags, font, 0);
    return true;
}

bool UTextView::setTitle(const char* text) {
    UDecor::setTitle(text);
    invalidate();
    return true;
}

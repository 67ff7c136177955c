#include "gui/views/UFrame.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFontMetrics.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"

TARVEX_DEFINE_CLASS(UFrame, UDecor, 0)

UFrame::UFrame(const URect& frame, std::int32_t style, const char* title) : UDecor(frame, title), style(style) {
    if (const UScheme* scheme = UScheme::getCurrent()) brush = scheme->getBrush(brushIndex);
    updateClientRect();
}

void UFrame::updateClientRect() {
    URect client(inset, inset, getFrame().getWidth() - inset, getFrame().getHeight() - inset);
    const UScheme* scheme = UScheme::getCurrent();
    if (!getTitle().isEmpty() && (style == groupStyle || style == etchedStyle) && scheme) {
        UFontMetrics metrics;
        measureFontMetrics(scheme->getFont(titleFontIndex), &metrics);
        client.top = metrics.height + titleGap;
    }
    setClientRectField(client);
}

bool UFrame::setTitle(const char* text) {
    UDecor::setTitle(text);
    updateClientRect();
    return true;
}

bool UFrame::drawContent(const URect&) {
    UDrawPort port(this);
    port.enterFrameCoordinates();
    const URect whole(getFrame().getWidth(), getFrame().getHeight());
    if (style < 0) {
        port.setBrush(brush);
        port.fillRect(whole);
    } else if (UScheme* scheme = getScheme()) {
        scheme->drawElement(&port, whole, style, getTitle().isEmpty() ? nullptr : getTitle().getChars());
    }
    return true;
}

void UFrame::setClientSize(const URect& rect, bool invalidate) {
    const int dx = rect.getWidth() - getWidth();
    const int dy = rect.getHeight() - getHeight();
    if (dx == 0 && dy == 0) return;
    URect grown = getFrame();
    grown.right += dx;
    grown.bottom += dy;
    setFrame(grown, invalidate);
}

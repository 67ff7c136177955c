#include "gui/views/ULabel.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"

TARVEX_DEFINE_CLASS(ULabel, UDecor, 0)

ULabel::ULabel(const URect& frame, const char* text, std::uint32_t alignment, std::uint32_t options)
    : UDecor(frame, text), alignment(alignment), options(options) {
    if (const UScheme* scheme = UScheme::getCurrent()) {
        font = scheme->getFont(fontIndex);
        font.setColor(scheme->getColor(colorIndex));
    }
    font.setTextMode(0);
    if (options & fitWidth) sizeToFitSubviews(-1, -1);
}

bool ULabel::drawContent(const URect&) {
    UDrawPort port(this);
    port.enterFrameCoordinates();
    port.setFont(font);
    port.drawTextInRect(getTitle().getChars(), URect(getFrame().getWidth(), getFrame().getHeight()),
                        static_cast<int>(alignment), 0);
    return true;
}

bool ULabel::setTitle(const char* text) {
    if (getTitle().compareChars(text ? text : "") == 0) return true;
    UDecor::setTitle(text);
    if (options & fitWidth) sizeToFitSubviews(-1, -1);
    invalidate();
    return true;
}

void ULabel::setFont(const UFont& newFont) {
    font = newFont;
    if (options & fitWidth) sizeToFitSubviews(-1, -1);
}

void ULabel::sizeToFitSubviews(int, int) {
    if (getTitle().isEmpty()) return;
    const int needed = measureTextWidth(font, getTitle().getChars()) + fitPadding;
    URect rect = getFrame();
    if (rect.getWidth() == needed) return;
    const std::uint32_t across = alignment & horizontalMask;
    if (across == alignLeft) {
        rect.right = rect.left + needed;
    } else if (across == alignRight) {
        rect.left = rect.right - needed;
    } else {
        rect.left += (rect.getWidth() - needed) / 2;
        rect.right = rect.left + needed;
    }
    setFrameInSuperview(rect);
}

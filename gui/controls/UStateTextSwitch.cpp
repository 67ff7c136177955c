#include "gui/controls/UStateTextSwitch.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(UStateTextSwitch, USwitch, 0)

namespace {

UFont stateFont() {
    UFont font;
    if (const UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(UStateTextSwitch::fontIndex);
    font.setColor(UColor(UStateTextSwitch::textColor));
    font.setTextMode(0);
    return font;
}

}  // namespace

UStateTextSwitch::UStateTextSwitch() : releasedFont(stateFont()), pressedFont(stateFont()) {
}

UStateTextSwitch::UStateTextSwitch(const URect& frame, UBitmap* bitmap, const char* releasedText,
                                   const char* pressedText, UValue* value)
    : USwitch(frame, value, bitmap, momentary),
      releasedFont(stateFont()),
      pressedFont(stateFont()),
      releasedText(releasedText),
      pressedText(pressedText) {
}

bool UStateTextSwitch::drawSubviews(const URect& updateRect) {
    USwitch::drawSubviews(updateRect);
    if (!getValueObject()->isEnabled()) return true;
    UDrawPort port(this);
    const bool down = isHilited();
    UFont shown = down ? pressedFont : releasedFont;
    shown.setTextMode(0);
    port.setFont(shown);
    port.drawTextInRect((down ? pressedText : releasedText).getChars(), URect(getWidth(), getHeight()), 0, 0);
    return true;
}

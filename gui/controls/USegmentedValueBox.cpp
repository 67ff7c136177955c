#include "gui/controls/USegmentedValueBox.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(USegmentedValueBox, UTextDisplay, 0)

USegmentedValueBox::USegmentedValueBox(const URect& frame, std::uint16_t displayFlags, const char* title, UValue* value)
    : UTextDisplay(frame, displayFlags, value, title) {
    if (const UScheme* scheme = getScheme()) setBackground(scheme->getBrush(backgroundBrush));
    updateClientRect();
    if (title) setIndent(std::min(titledIndent, getWidth()));
    setWantsFocus(true);
    update(getValueObject(), UValue::valueChanged);
}

void USegmentedValueBox::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == getValueObject()) getValueObject()->toString(valueText);
    UTextDisplay::update(sender, message);
}

bool USegmentedValueBox::drawSubviews(const URect&) {
    UDrawPort port(this);
    port.setBrush(getBackgroundBrush());
    port.fillRect(URect(getWidth(), getHeight()));
    return true;
}

#include "gui/controls/UOptionToggle.h"

#include "collect/FClass.h"
#include "gui/controls/UPressTracker.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(UOptionToggle, UTextDisplay, 0)

UOptionToggle::UOptionToggle(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title,
                             int indent)
    : UTextDisplay(frame, displayFlags, valueOrSwitch(value), title, indent) {
    if (!value) getValueObject()->release();
}

bool UOptionToggle::mouseDown(const UPoint&) {
    UValue* value = getValueObject();
    if (!value->isEnabled()) return true;
    const bool bracket = getDisplayFlags() & touchBracket;
    if (bracket) {
        value->lockUserEdit();
        value->userSetValue(value->getValue());
    }
    if (value->getValue() >= value->getMax()) {
        value->userSetValue(value->getMin());
    } else {
        value->stepUp();
    }
    if (!bracket) return true;
    redrawRect(URect(getWidth(), getHeight()));
    UPressTracker tracker(this);
    while (tracker.waitAndPaint()) { }
    value->unlockUserEdit();
    value->userSetValue(value->getValue());
    return true;
}

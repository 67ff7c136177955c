#pragma once

// A duration in whole seconds (0 and up), shown and typed as hours, minutes
// and seconds.

#include "gui/values/UIntValue.h"

#include <string>

class USecondsValue : public UIntValue {
    TARVEX_CLASS(USecondsValue)

    // Format modes: always "hh:mm:ss"; "hh:mm:ss" from an hour on, else
    // "mm:ss"; always "mm:ss" with the minutes not wrapped.
    enum Mode : int { hoursMinutesSeconds, hoursWhenNeeded, totalMinutesSeconds };

    // The factory's mode.
    USecondsValue() : USecondsValue(hoursMinutesSeconds) { }
    // Range 0..the int maximum, value 0.
    explicit USecondsValue(int mode);
    USecondsValue(const USecondsValue& other) = default;

    CmObject* clone() const override { return new USecondsValue(*this); }

    void toString(CmText& out) const override;
    // "h:m:s", "m:s" or "s"; the fields are not limited ("1:75" is 135). A
    // text without a number gives -1, clamped to 0.
    void fromString(const char* text) override;

    // The text of a number of seconds in a mode.
    static std::string formatSeconds(int seconds, int mode);

    int getMode() const { return mode; }
    void setMode(int newMode) { mode = newMode; }

private:
    int mode { hoursMinutesSeconds };
};

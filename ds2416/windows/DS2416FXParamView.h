#pragma once

// One effect parameter in the effects window: its name, its value's text in a box and a
// slider over the value, on the parameter row's bitmap.

#include "gui/views/UImage.h"

class ULabel;
class UValue;

class DS2416FXParamView : public UImage {
    TARVEX_CLASS(DS2416FXParamView)

    DS2416FXParamView() = default;
    // The frame takes the parameter row bitmap's size at its top-left corner.
    DS2416FXParamView(const URect& frame, UValue* value);

    // The parameter's name as the library gives it for the unit's type.
    void setName(const char* name);
    ULabel* getNameLabel() const { return nameLabel; }

private:
    ULabel* nameLabel { nullptr };
};

#pragma once

// The vari-speed knob of a board's clock with its number and label.

#include "gui/views/UView.h"

class UValue;

class DS2416VariClockView : public UView {
    TARVEX_CLASS(DS2416VariClockView)

    DS2416VariClockView() = default;
    DS2416VariClockView(const URect& frame, UValue* variSpeed);

    CmObject* clone() const override { return nullptr; }
};

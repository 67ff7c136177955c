#pragma once

// One row of the output patchbay: the output pair's name and the menu of its source.

#include "gui/views/UView.h"

class UValue;

class DS2416RoutingOutputView : public UView {
    TARVEX_CLASS(DS2416RoutingOutputView)

    DS2416RoutingOutputView() = default;
    DS2416RoutingOutputView(const URect& frame, UValue* source, const char* outputName);

    CmObject* clone() const override { return nullptr; }
};

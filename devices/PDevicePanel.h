#pragma once

// The view class of device panels built from a description: a description
// view that keeps the integer and name its device gave it.

#include "gui/description/UBaseView.h"

#include <cstdint>

class PDevicePanel : public UBaseView {
    TARVEX_CLASS(PDevicePanel)

    PDevicePanel() = default;
    PDevicePanel(const URect& frame, std::int32_t value, const char* name);
};

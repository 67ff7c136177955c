#pragma once

// A choice of one of the audio driver's output ports in use, in port order.

#include "mixerwindows/ZSPMenuControl.h"

class ZSPMultiChannelBusMenuControl : public ZSPMenuControl {
    TARVEX_CLASS(ZSPMultiChannelBusMenuControl)

    ZSPMultiChannelBusMenuControl() = default;
    ZSPMultiChannelBusMenuControl(const URect& frame, UValue* value, UBitmap* background, const UPoint& offset);

    bool mouseDown(const UPoint& point) override;
    // One item per output port in use, named as the host names it; the value's port checked.
    UMenu* buildPortMenu();
};

#pragma once

// The strip's bus choice (a channel's output or a send's bus): the bus value lists its
// busses itself, grouped, each item tagged with its choice.

#include "mixerwindows/ZSPMenuControl.h"

class ZSPChannelBusMenuControl : public ZSPMenuControl {
    TARVEX_CLASS(ZSPChannelBusMenuControl)

    ZSPChannelBusMenuControl() = default;
    ZSPChannelBusMenuControl(const URect& frame, UValue* value, UBitmap* background, const UPoint& offset);

    bool mouseDown(const UPoint& point) override;
};

#pragma once

// The channel name field of a strip: a strip text edit under a class name of its own.

#include "mixerwindows/ZSPTextEdit.h"

class ZSPChannelNameEdit : public ZSPTextEdit {
    TARVEX_CLASS(ZSPChannelNameEdit)

    ZSPChannelNameEdit() = default;
    ZSPChannelNameEdit(const URect& frame, UValue* value, UBitmap* background, const UPoint& offset)
        : ZSPTextEdit(frame, value, background, offset) { }
};

#pragma once

// A decor view that draws the scheme's dividing line over its client area.

#include "gui/views/UDecor.h"

class USeparator : public UDecor {
    TARVEX_CLASS(USeparator)

    USeparator() = default;
    explicit USeparator(const URect& frame) : UDecor(frame, nullptr) { }

    // Subviews first, then the line.
    bool drawSubviews(const URect& updateRect) override;
    bool setFrame(const URect& rect, bool invalidate) override;
};

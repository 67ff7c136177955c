#pragma once

// One painting pass of a window, between beginPaint and endPaint.

#include "platform/win/DrawTarget.h"
#include "platform/win/Geometry.h"

namespace win {

struct PaintStruct {
    // The clip is the visible part of what needed painting.
    DrawTarget target;
    // Bounds of the clip, client coordinates.
    Rect paint;
    // True when the background still needs erasing (WM_ERASEBKGND answered 0).
    bool erase { false };
};

}  // namespace win

#pragma once

// One display as the host reports it, in screen coordinates.

#include "platform/win/Geometry.h"

namespace win {

struct Monitor {
    Rect rect;
    // The part windows are placed in: the display less panels and docks.
    Rect workRect;
    bool primary { false };
};

}  // namespace win

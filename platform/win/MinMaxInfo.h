#pragma once

// The sizes a window may take, filled with defaults and offered to the window
// with WM_GETMINMAXINFO (lParam points to it) before it is maximised.

#include "platform/win/Geometry.h"

namespace win {

struct MinMaxInfo {
    Point maxSize;
    Point maxPosition;
    Point minTrackSize;
    Point maxTrackSize;
};

}  // namespace win

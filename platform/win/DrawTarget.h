#pragma once

// Where a window draws: the backing store of its top-level window, the place
// of the window's client origin in it, and the part it may draw on.

#include "platform/win/Geometry.h"
#include "platform/win/SurfaceBuffer.h"

namespace win {

struct DrawTarget {
    SurfaceBuffer surface;
    // Position of client (0, 0) in the surface.
    Point origin;
    // The visible part of the client area, in client coordinates; drawing
    // outside it would paint over other windows.
    Region clip;
};

}  // namespace win

#pragma once

// A window dragged by its background: where the mouse took hold of it, while the drag runs.

#include "gui/geometry/UPoint.h"
#include "platform/win/Handle.h"

class UBackgroundDrag {
public:
    // The window follows the mouse from now on, held at grab (relative to its
    // frame); the native window captures the mouse.
    void start(win::WindowHandle window, const UPoint& grab);
    // Where the window goes for the mouse's position now. False when no drag
    // runs, or when the buttons were released: then the drag ends and the
    // capture is released.
    bool follow(UPoint& location);

private:
    UPoint grab;
    bool running { false };
};

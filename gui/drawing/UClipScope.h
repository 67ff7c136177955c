#pragma once

// Narrows a port's clip to a rectangle for as long as the scope lasts, never widening it, and
// gives the port back the clip it had when the scope ends.

#include "gui/geometry/URect.h"

class UDrawPort;

class UClipScope {
public:
    UClipScope(UDrawPort& port, const URect& rect);
    ~UClipScope();
    UClipScope(const UClipScope&) = delete;
    UClipScope& operator=(const UClipScope&) = delete;

private:
    UDrawPort& port;
    // The clip to give back: in device coordinates when the port only moves them, else the port's.
    URect saved;
    bool onDevice { false };
};

#pragma once

// The patch editor's views draw into a buffer over the window's background and copy it
// to the window at once, so their marks never flicker. `drawn` is false when no buffer
// could be had: the caller then draws as any view does.

#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UOffscreen.h"
#include "gui/geometry/URect.h"
#include "gui/views/UView.h"
#include "gui/windows/UWindow.h"

inline bool redrawThroughBuffer(UView* view, const URect& rect, bool& drawn) {
    drawn = true;
    if (!view->isVisible()) return true;
    if (view->isUpdateDeferred()) return view->invalidateRect(rect);
    UWindow* window = view->getWindow();
    if (window == nullptr) return true;
    UOffscreen offscreen(view, rect);
    if (!offscreen.prepare()) {
        drawn = false;
        return false;
    }
    {
        UDrawPort port(view);
        port.setBrush(window->getBackgroundBrush());
        port.fillRect(rect);
    }
    view->drawSubviews(rect);
    return offscreen.copyToWindow(window);
}

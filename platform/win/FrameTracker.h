#pragma once

// The loops of the frames the window system draws itself: moving a window
// by its caption, sizing it by a border (or a size box), and holding a
// caption button until the mouse is released. Each runs until the left
// button goes up; Escape puts a moved or sized window back.

#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"

namespace win {

class WindowSystem;

class FrameTracker {
public:
    // SC_SIZE's low bits: which edges follow the mouse.
    enum SizeEdge : int {
        WMSZ_LEFT = 1,
        WMSZ_RIGHT = 2,
        WMSZ_TOP = 3,
        WMSZ_TOPLEFT = 4,
        WMSZ_TOPRIGHT = 5,
        WMSZ_BOTTOM = 6,
        WMSZ_BOTTOMLEFT = 7,
        WMSZ_BOTTOMRIGHT = 8
    };

    // edge 0 moves the window; a WMSZ_* code sizes it.
    static void track(WindowSystem& system, WindowHandle window, int edge, Point screenStart);
    // The WMSZ_* code of a border hit-test code, 0 for none.
    static int edgeOfHit(int hit);
    // Shows the button (button: an HT* code, or barButtonBase + index for
    // the buttons of a maximised MDI child in a bar) pressed while the mouse
    // is on it; true when the button was released there.
    static bool trackButton(WindowSystem& system, WindowHandle window, int button, const Rect& windowRect);

    static constexpr int barButtonBase { 100 };
};

}  // namespace win

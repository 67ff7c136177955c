#pragma once

// The local loop of a control that follows the mouse while a button is held:
// it keeps the control and its window alive for the loop, keeps painting
// (or runs the message loop), and ends when the buttons are released, the
// window has closed or the program quits.

#include "gui/geometry/UPoint.h"

#include <cstdint>

class UView;
class UWindow;

class UPressTracker {
public:
    // Retains the view and its window.
    explicit UPressTracker(UView* view);
    UPressTracker(const UPressTracker&) = delete;
    UPressTracker& operator=(const UPressTracker&) = delete;
    ~UPressTracker();

    // True while a button is held and the window is still there.
    bool isHeld() const;
    // Waits at most one frame tick for input, then flushes the idle tick and
    // one paint; answers isHeld.
    bool waitAndPaint();
    // One turn of the message loop; answers isHeld.
    bool processMessage();
    // The pointer in the view's client coordinates.
    UPoint getMouse() const;
    // The modifier bits read now.
    int getModifiers() const;
    // Milliseconds of the one clock.
    std::uint32_t now() const;
    bool isWindowGone() const;

private:
    UView* view { nullptr };
    UWindow* window { nullptr };
    bool quitting { false };
};

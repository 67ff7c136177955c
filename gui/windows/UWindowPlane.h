#pragma once

// One z-order layer of windows on the desktop: its subview list is the
// ordered set of the layer's windows, the front window at the head. The
// plane neither owns its windows nor becomes their superview.

#include "gui/views/UView.h"

class UWindow;

class UWindowPlane : public UView {
    TARVEX_CLASS(UWindowPlane)

    UWindowPlane() = default;
    UWindowPlane(const URect& frame, const char* title) : UView(frame, title) { }
    UWindowPlane(const UWindowPlane& other) = default;
    // Windows still in the plane are left alone.
    ~UWindowPlane() override;

    CmObject* clone() const override { return new UWindowPlane(*this); }

    // Puts the window in front; false for null.
    bool addSubview(UView* view) override;
    // Takes a window out without touching it.
    bool removeSubview(UView* view) override;
    // Moves a window that is in the plane to the back; false only without a list.
    bool sendToBack(UWindow* window);

    UWindow* getFrontWindow() const;
    UWindow* getBackWindow() const;
    bool holds(const UWindow* window) const;
    // The windows from the front to the back.
    std::vector<UWindow*> getWindows() const;
};

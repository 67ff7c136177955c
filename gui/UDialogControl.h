#pragma once

// A control drawn by a native child control of its window (push button and
// the like) instead of by the drawing layer. It keeps the native window's
// place, visibility, text, enabled state and keyboard focus in line with the
// view; subclasses make the native window when the view comes on screen and
// destroy it when it leaves.

#include "gui/UControl.h"
#include "platform/win/Handle.h"

class UDialogControl : public UControl {
    TARVEX_CLASS(UDialogControl)

    // Native control ids come from one program-wide set starting here.
    static constexpr int firstControlId { 10 };

    UDialogControl() = default;
    UDialogControl(const URect& frame, const char* title, UValue* value) : UControl(frame, title, value) {}

    bool drawContent(const URect&) override { return true; }
    bool invalidateRect(const URect& rect) override;
    bool redrawRect(const URect&) override { return true; }
    void focusGained() override;
    void focusLost() override;
    bool setTitle(const char* text) override;
    void frameMoved() override;
    bool layoutSubviews(const URect& oldClientRect) override;
    bool setEnabled(bool enabled) override;

    win::WindowHandle getNativeWindow() const { return nativeWindow; }

protected:
    static int nextControlId();
    void setNativeWindow(win::WindowHandle handle) { nativeWindow = handle; }
    // The view's client area in the holding window's native client coordinates.
    bool placeInWindow(URect& out) const;
    // Moves the native window onto the view and shows it while any of the view is visible.
    void placeNative(bool repaint);

private:
    win::WindowHandle nativeWindow;
};

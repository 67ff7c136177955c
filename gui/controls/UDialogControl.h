#pragma once

// A control drawn by a built-in control window of the window system instead
// of by the view: it keeps that native child window's place, visibility,
// text, enabled state and keyboard focus in line with the view. Subclasses
// make the native window when the view comes on screen and end it when the
// view leaves.

#include "gui/controls/UControl.h"
#include "platform/win/Handle.h"

#include <cstdint>

class UDialogControl : public UControl {
    TARVEX_CLASS(UDialogControl)

    // Native control ids start here and are never reused.
    static constexpr int firstControlId { 10 };

    UDialogControl() = default;
    UDialogControl(const URect& frame, const char* title, UValue* value) : UControl(frame, title, value) { }
    ~UDialogControl() override;

    // The native window paints itself.
    bool drawContent(const URect&) override;
    bool redrawRect(const URect&) override { return true; }
    // The whole native window.
    bool invalidateRect(const URect& rect) override;
    void focusGained() override;
    void focusLost() override;
    bool setTitle(const char* text) override;
    void frameMoved() override;
    bool layoutSubviews(const URect& oldClientRect) override;
    bool setEnabled(bool on) override;

    win::WindowHandle getNativeWindow() const { return nativeWindow; }
    // The next id of the program's native controls.
    static int nextControlId();

protected:
    // A native child of the holding window's native window over the view's
    // client area, with the next control id and this control in its user
    // data; false when the view is in no window or the window is refused.
    bool createNativeWindow(const char* className, std::uint32_t style, const char* text);
    void destroyNativeWindow();
    // The view's client area in the holding window's client coordinates.
    URect getRectInWindow() const;
    // Shown while any part of the view is visible.
    void matchNativeVisibility();

private:
    void placeNativeWindow(bool repaint);

    win::WindowHandle nativeWindow;
};

#pragma once

// What the window system keeps of one window. Only the window system reads
// and writes it; callers go through window handles.

#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace win {

struct WindowClass;

struct NativeWindow {
    WindowHandle handle;
    const WindowClass* windowClass { nullptr };
    std::string title;
    // WS_* bits, including the state bits WS_VISIBLE, WS_DISABLED, WS_MINIMIZE and WS_MAXIMIZE.
    std::uint32_t style { 0 };
    std::uint32_t exStyle { 0 };
    // Child id (child windows) or menu (others), as given at creation.
    std::intptr_t id { 0 };
    std::intptr_t userData { 0 };
    // What the procedure of a built-in control class keeps of the window; it
    // goes with the window.
    std::shared_ptr<void> controlState;
    WindowHandle parent;
    WindowHandle owner;
    // From the bottom of the z-order to the top.
    std::vector<WindowHandle> children;
    // Window rectangle: parent client coordinates for child windows, screen
    // coordinates for top-level windows.
    Rect rect;
    // Client rectangle in window coordinates.
    Rect client;
    // The rectangle of the window when neither minimised nor maximised.
    Rect normalRect;
    Point minPosition { -1, -1 };
    Point maxPosition { -1, -1 };
    bool restoreToMaximized { false };
    // The host draws the caption and frame of this top-level window.
    bool hostFramed { false };
    bool hasMenu { false };
    // The bar shown in the menu strip.
    MenuHandle menu;
    // Client coordinates. Whatever adds to it, or sets framePending, also sets the window
    // system's paintMayBeDue, or the loop does not look for the paint.
    Region update;
    bool erasePending { false };
    // The frame, caption or bar (what lies outside the client area) needs painting.
    bool framePending { false };
    // During beginPaint: the part WM_ERASEBKGND erases, client coordinates.
    std::optional<Region> eraseArea;
    // Window shape in window coordinates; none: the whole rectangle.
    std::optional<Region> shape;
    // Backend surface of a top-level window; 0 for child windows.
    int surface { 0 };
    bool destroying { false };
    bool captionActive { false };

    // The client area in client coordinates.
    Rect getClientBounds() const { return Rect { 0, 0, client.width(), client.height() }; }
};

}  // namespace win

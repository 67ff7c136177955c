#pragma once

// The ordinary document window: in MDI mode a child of the frame's MDI
// client (unless its class asks to stand on its own), without MDI a top-level
// window of its own, with an optional size grip. It joins the front of the desktop's document plane when made, and
// follows the MDI client's activation.

#include "gui/windows/UWindow.h"

#include <cstdint>

class UDocWindow : public UWindow {
    TARVEX_CLASS(UDocWindow)

    // The client area of a window made with an empty frame.
    static constexpr int defaultLeft { 50 };
    static constexpr int defaultTop { 50 };
    static constexpr int defaultRight { 500 };
    static constexpr int defaultBottom { 400 };

    // Framed, resizable, minimisable and maximisable: what document windows usually are.
    static constexpr std::uint32_t defaultStyle() {
        return WindowFramed | WindowResizable | WindowMinimizable | WindowMaximizable | WindowSystemMenu;
    }

    // Where the window goes while the program runs with MDI: inside the MDI client, or a
    // window of its own on the screen as without MDI.
    enum class Placement { mdiClient, ownWindow };

    UDocWindow() = default;
    // frame: the client area in the parent's coordinates (the MDI client's
    // client area with MDI, the screen without or for a window of its own).
    UDocWindow(const URect& frame, std::uint32_t style, const char* title, Placement placement = Placement::mdiClient);
    ~UDocWindow() override;

    void activate() override;
    // Without the frame each document window shows the program's menus in a bar of its
    // own: a window that brings no bar of its own takes the application's.
    void carryProgramMenus();

    bool createNativeWindow();
    // The native style and extended style a window style gives.
    static std::uint32_t nativeStyleOf(std::uint32_t style);
    static std::uint32_t nativeExStyle(bool mdi);

    static win::LResult docWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                      win::LParam lParam);

    std::int32_t getExtra() const { return extra; }
    void setExtra(std::int32_t value) { extra = value; }

private:
    // What a subclass keeps here is its own.
    std::int32_t extra { 0 };
};

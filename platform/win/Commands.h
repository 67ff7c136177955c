#pragma once

// Show commands, window-position flags, window-value indexes and the other
// small constants window calls take.

#include "platform/win/Handle.h"

#include <cstdint>

namespace win {

enum ShowCommand : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
};

enum WindowPosFlags : std::uint32_t {
    SWP_NOSIZE = 0x0001,
    SWP_NOMOVE = 0x0002,
    SWP_NOZORDER = 0x0004,
    SWP_NOREDRAW = 0x0008,
    SWP_NOACTIVATE = 0x0010,
    SWP_FRAMECHANGED = 0x0020,
    SWP_SHOWWINDOW = 0x0040,
    SWP_HIDEWINDOW = 0x0080,
    SWP_NOOWNERZORDER = 0x0200,
};

// The places in the z-order setWindowPos takes besides a sibling to follow.
// Window handles never take these numbers.
inline constexpr WindowHandle HWND_TOP { 0 };
inline constexpr WindowHandle HWND_BOTTOM { 1 };
inline constexpr WindowHandle HWND_TOPMOST { 0xFFFFFFFFu };
inline constexpr WindowHandle HWND_NOTOPMOST { 0xFFFFFFFEu };

// Indexes of getWindowLongPtr and setWindowLongPtr.
enum WindowLongIndex : int {
    GWLP_HWNDPARENT = -8,
    GWL_ID = -12,
    GWL_STYLE = -16,
    GWL_EXSTYLE = -20,
    GWL_USERDATA = -21,
};

// getAncestor.
enum AncestorKind : int {
    GA_PARENT = 1,
    GA_ROOT = 2,
    GA_ROOTOWNER = 3,
};

// getWindow.
enum WindowRelation : int {
    GW_HWNDFIRST = 0,
    GW_HWNDLAST = 1,
    GW_HWNDNEXT = 2,
    GW_HWNDPREV = 3,
    GW_OWNER = 4,
    GW_CHILD = 5,
};

// WindowPlacement flags.
enum PlacementFlags : std::uint32_t {
    WPF_SETMINPOSITION = 0x0001,
    WPF_RESTORETOMAXIMIZED = 0x0002,
};

}  // namespace win

#pragma once

// Multiple-document windows inside a frame: the MDI client class (the area
// of the frame that holds document windows as its children, one of them
// active), the default procedures of the frame and of the children, the
// keyboard accelerators of the children, and tiling and cascading of
// windows. A maximised child fills the client; its caption buttons move into
// the frame's menu bar and its title into the frame's. Children reaching
// past the client bring up its scroll bars (MdiScroll).

#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"
#include "platform/win/Message.h"
#include "platform/win/Types.h"

#include <cstdint>
#include <vector>

namespace win {

class WindowSystem;

// What the MDI client is created with (the createParam of createWindow).
struct ClientCreateStruct {
    MenuHandle windowMenu;
    std::uint32_t firstChildId { 0 };
};

// The MDI client style that lets children have any style.
inline constexpr std::uint32_t MDIS_ALLCHILDSTYLES = 0x0001;

enum MdiTileFlags : std::uint32_t {
    MDITILE_VERTICAL = 0x0000,
    MDITILE_HORIZONTAL = 0x0001,
    MDITILE_SKIPDISABLED = 0x0002,
};

// lParam of WM_MDINEXT: the window after or before the given one.
inline constexpr LParam mdiNextWindow = 0;
inline constexpr LParam mdiPreviousWindow = 1;

class Mdi {
public:
    // The procedure of the MDICLIENT class.
    static LResult clientProc(WindowHandle client, std::uint32_t message, WParam wParam, LParam lParam);
    // What a frame window procedure leaves to the default: the client follows
    // the frame's size and takes its focus; the rest as the default procedure.
    static LResult defFrameProc(WindowSystem& system, WindowHandle frame, WindowHandle client, std::uint32_t message,
                                WParam wParam, LParam lParam);
    // What a child window procedure leaves to the default.
    static LResult defChildProc(WindowSystem& system, WindowHandle child, std::uint32_t message, WParam wParam,
                                LParam lParam);
    // Control+F4 closes the active child, Control+F6 and Control+Tab go to
    // the next one (with Shift the one before); true when the key was one of them.
    static bool translateSysAccel(WindowSystem& system, WindowHandle client, const Message& message);

    // The MDI client of a frame, null for none.
    static WindowHandle findClient(const WindowSystem& system, WindowHandle frame);
    static WindowHandle getActiveChild(const WindowSystem& system, WindowHandle client);
    // The active child when it is maximised, else null.
    static WindowHandle getMaximizedChild(const WindowSystem& system, WindowHandle frame);
    // The minimise, restore and close buttons a maximised child shows at the
    // right end of the frame's bar strip (in the strip's coordinates); false without one.
    static bool getBarButtons(const WindowSystem& system, WindowHandle frame, const Rect& strip, Rect buttons[3]);

    // Arranges windows (children of parent, or top-level windows for a null
    // parent) in area, the parent's client area for null: side by side in a
    // grid, wide windows above each other for MDITILE_HORIZONTAL. Minimised
    // windows and, with MDITILE_SKIPDISABLED, disabled ones stay where they
    // are. Answers how many windows were placed.
    static int tileWindows(WindowSystem& system, WindowHandle parent, std::uint32_t how, const Rect* area,
                           const std::vector<WindowHandle>& windows);
    // Places the windows down and to the right of each other, each one
    // caption below the one before, the last one in front.
    static int cascadeWindows(WindowSystem& system, WindowHandle parent, std::uint32_t how, const Rect* area,
                              const std::vector<WindowHandle>& windows);

private:
    static void activateChild(WindowSystem& system, WindowHandle client, WindowHandle child);
    static void childGone(WindowSystem& system, WindowHandle client, WindowHandle child);
    static void childSized(WindowSystem& system, WindowHandle client, WindowHandle child, WParam type);
    static void showMaximizedChild(WindowSystem& system, WindowHandle client);
    static WindowHandle nextChild(WindowSystem& system, WindowHandle client, WindowHandle from, bool backwards);
    // The visible, not minimised (and with MDITILE_SKIPDISABLED enabled)
    // windows, restored when maximised.
    static std::vector<WindowHandle> arrangeable(WindowSystem& system, std::uint32_t how,
                                                 const std::vector<WindowHandle>& windows);
    static Rect arrangeArea(WindowSystem& system, WindowHandle parent, const Rect* area);
};

}  // namespace win

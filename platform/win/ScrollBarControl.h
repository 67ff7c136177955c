#pragma once

// The built-in "SCROLLBAR" window class: a horizontal or vertical bar with
// two arrows and a thumb on a track, or a size grip. It draws itself, tracks
// the mouse with arrow and page repeats and thumb dragging, and tells its
// parent with WM_HSCROLL or WM_VSCROLL (request in the low word of wParam,
// the thumb position in the high word, the bar in lParam). The bar never
// moves its own position on a request: the parent sets it.

#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"
#include "platform/win/Types.h"

#include <cstdint>

namespace win {

class WindowSystem;

inline constexpr const char* scrollBarClassName = "SCROLLBAR";

// Styles of the class.
enum ScrollBarStyle : std::uint32_t {
    SBS_HORZ = 0x0000,
    SBS_VERT = 0x0001,
    SBS_SIZEBOX = 0x0008,
    SBS_SIZEGRIP = 0x0010,
};

// Messages of the class.
enum ScrollBarMessage : std::uint32_t {
    SBM_SETPOS = 0x00E0,
    SBM_GETPOS = 0x00E1,
    SBM_SETRANGE = 0x00E2,
    SBM_GETRANGE = 0x00E3,
    SBM_ENABLE_ARROWS = 0x00E4,
    SBM_SETSCROLLINFO = 0x00E9,
    SBM_GETSCROLLINFO = 0x00EA,
};

// Requests in WM_HSCROLL and WM_VSCROLL.
enum ScrollRequest : std::uint32_t {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

// SBM_ENABLE_ARROWS.
enum ScrollArrows : std::uint32_t {
    ESB_ENABLE_BOTH = 0,
    ESB_DISABLE_BOTH = 3,
};

// Which fields of ScrollInfo a call sets or reads.
enum ScrollInfoMask : std::uint32_t {
    SIF_RANGE = 0x01,
    SIF_PAGE = 0x02,
    SIF_POS = 0x04,
    // Setting: a bar left with nothing to scroll is disabled.
    SIF_DISABLENOSCROLL = 0x08,
    SIF_TRACKPOS = 0x10,
    SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};

// What SBM_SETSCROLLINFO and SBM_GETSCROLLINFO pass in lParam.
struct ScrollInfo {
    std::uint32_t mask { 0 };
    int min { 0 };
    int max { 0 };
    // 0: no page; the thumb has a fixed length.
    std::uint32_t page { 0 };
    int pos { 0 };
    // While the thumb is dragged, where it is; else the position.
    int trackPos { 0 };
};

class ScrollBarControl {
public:
    // The first repeat of a held arrow or page area, and the ones after it.
    static constexpr std::uint32_t firstRepeatMs { 400 };
    static constexpr std::uint32_t repeatMs { 50 };
    static constexpr int minThumbLength { 8 };

    // Registers the class; false when it could not be registered.
    static bool registerClass(WindowSystem& system);
    static LResult procedure(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
};

}  // namespace win

#pragma once

// The built-in "EDIT" window class: a single-line text field with a caret,
// a selection, keyboard and mouse editing, the clipboard and horizontal
// scrolling of text wider than the field. It draws itself and tells its
// parent with WM_COMMAND (its id in the low word of wParam, the
// notification in the high word, the field in lParam). Before painting it
// asks the parent for its colours with WM_CTLCOLOREDIT: wParam is the
// DrawContext, whose text and background colours the parent may set, and a
// non-zero answer is the DrawBrush to fill the field with.

#include "platform/win/Handle.h"
#include "platform/win/Messages.h"
#include "platform/win/Types.h"

#include <cstdint>

namespace win {

class WindowSystem;

inline constexpr const char* editClassName = "EDIT";

// Styles of the class.
enum EditStyle : std::uint32_t {
    ES_LEFT = 0x0000,
    ES_CENTER = 0x0001,
    ES_RIGHT = 0x0002,
    ES_PASSWORD = 0x0020,
    // Without it, text that would not fit the field is refused.
    ES_AUTOHSCROLL = 0x0080,
    ES_READONLY = 0x0800,
};

// Messages of the class (besides WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH,
// WM_SETFONT, WM_GETFONT and the clipboard messages).
enum EditMessage : std::uint32_t {
    // wParam and lParam receive start and end (int*), either may be 0; answers start | end << 16.
    EM_GETSEL = 0x00B0,
    // Start and end; start -1 removes the selection, end -1 means the end of the text.
    EM_SETSEL = 0x00B1,
    // lParam: the text to put in place of the selection.
    EM_REPLACESEL = 0x00C2,
    // wParam: the most bytes the text may hold; 0 restores the default.
    EM_LIMITTEXT = 0x00C5,
    // wParam: EC_LEFTMARGIN and EC_RIGHTMARGIN; lParam: the left margin in the low, the right in the high word.
    EM_SETMARGINS = 0x00D3,
};

enum EditMargin : std::uint32_t {
    EC_LEFTMARGIN = 0x0001,
    EC_RIGHTMARGIN = 0x0002,
};

// Notifications (high word of WM_COMMAND's wParam).
enum EditNotification : std::uint32_t {
    EN_SETFOCUS = 0x0100,
    EN_KILLFOCUS = 0x0200,
    EN_CHANGE = 0x0300,
    EN_MAXTEXT = 0x0501,
};

// Window messages the class answers that other classes leave to the default.
enum EditWindowMessage : std::uint32_t {
    // WM_SETFONT (wParam: a DrawFont the field draws with, not owned; 0: the
    // system font) comes from the common messages.
    WM_GETFONT = 0x0031,
    WM_CUT = 0x0300,
    WM_COPY = 0x0301,
    WM_PASTE = 0x0302,
    WM_CLEAR = 0x0303,
};

class EditControl {
public:
    static constexpr int defaultLimit { 30000 };
    static constexpr int defaultMargin { 1 };

    // Registers the class; false when it could not be registered.
    static bool registerClass(WindowSystem& system);
    static LResult procedure(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);
};

}  // namespace win

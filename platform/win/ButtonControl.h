#pragma once

// The built-in push button class ("BUTTON"): drawn raised, sunken while
// pressed, with a dark outline when it is the default button and a dotted
// mark while it has the focus. A click (press and release on it, or Space)
// tells the parent with WM_COMMAND (BN_CLICKED, the button as lParam).
// WM_SETFONT takes a DrawFont* in wParam.

#include "platform/win/Handle.h"
#include "platform/win/Types.h"

#include <cstdint>

namespace win {

class ButtonControl {
public:
    static LResult procedure(WindowHandle button, std::uint32_t message, WParam wParam, LParam lParam);

private:
    static void paint(WindowHandle button);
    static void setPushed(WindowHandle button, bool pushed);
    static void click(WindowHandle button);
};

}  // namespace win

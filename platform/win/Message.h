#pragma once

// One queued window message, as getMessage and peekMessage hand it out.

#include "platform/win/Geometry.h"
#include "platform/win/Types.h"

#include <cstdint>

namespace win {

struct Message {
    WindowHandle window;
    std::uint32_t message { 0 };
    WParam wParam { 0 };
    LParam lParam { 0 };
    // Milliseconds of the window system's clock (getTickCount) when the message was made.
    std::uint32_t time { 0 };
    // Screen position of the mouse when the message was made.
    Point point;
    // For key presses: the character the key typed, which translateMessage
    // turns into WM_CHAR; 0 for none.
    char32_t character { 0 };
};

}  // namespace win

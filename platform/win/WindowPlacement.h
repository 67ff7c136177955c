#pragma once

// A window's show state with its normal, minimised and maximised positions.

#include "platform/win/Geometry.h"

#include <cstdint>

namespace win {

struct WindowPlacement {
    // WPF_* bits.
    std::uint32_t flags { 0 };
    // SW_* command.
    int showCommand { 0 };
    Point minPosition { -1, -1 };
    Point maxPosition { -1, -1 };
    // Where the window is when neither minimised nor maximised (parent client
    // coordinates for child windows, screen coordinates for the others).
    Rect normalPosition;
};

}  // namespace win

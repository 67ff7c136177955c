#pragma once

// One event from the host: input and what the host did to a surface.

#include "platform/win/Geometry.h"

#include <cstdint>
#include <string>

namespace win {

enum class MouseButton { left, middle, right };

struct BackendEvent {
    enum class Kind {
        mouseMove,  // point
        mouseDown,  // point, button
        mouseUp,  // point, button
        mouseWheel,  // point, wheelDelta
        keyDown,  // virtualKey, scanCode, extended, repeat, character
        keyUp,  // virtualKey, scanCode, extended
        text,  // character typed without a key of its own (input methods)
        focusIn,  // surface got the host's keyboard focus
        focusOut,  // surface lost it
        close,  // the host's close button of surface
        moved,  // surface moved by the host; point = new top-left
        resized,  // surface resized by the host; point = new width, height
        minimized,  // surface iconified by the host
        maximized,  // surface maximised by the host; moved and resized follow
        restored,  // surface back to its normal state
        displayChanged,  // the set of displays or their geometry changed
        dropBegin,  // another program starts handing dropped items to surface
        dropFile,  // text = the path of one dropped file
        dropText,  // text = one dropped piece of text
        dropComplete,  // the last dropped item came; point = where the mouse is
        childResized,  // another client resized a child window; child, point = new width, height
    };

    Kind kind { Kind::mouseMove };
    // Backend clock, nanoseconds.
    std::int64_t time { 0 };
    int surface { 0 };
    // Mouse events: screen coordinates.
    Point point;
    MouseButton button { MouseButton::left };
    int wheelDelta { 0 };
    // Keys: the side-specific code for modifier keys (VK_LSHIFT, VK_RCONTROL...).
    int virtualKey { 0 };
    int scanCode { 0 };
    bool extended { false };
    bool repeat { false };
    // The character the key types with the current modifiers, 0 for none.
    char32_t character { 0 };
    // The host's number of a child window (createChildWindow).
    std::uint32_t child { 0 };
    // Drops: a file path or a piece of text, UTF-8.
    std::string text;
};

}  // namespace win

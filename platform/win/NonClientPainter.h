#pragma once

// Paints what lies outside a window's client area where the host does not:
// the frame of child and popup windows, their caption with its buttons, the
// menu bar (and, beside it, the buttons of a maximised MDI child), the client
// edge and the corner between scroll bars.

#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"

#include <string>

namespace win {

class TargetPainter;
class WindowSystem;

class NonClientPainter {
public:
    static void paint(WindowSystem& system, WindowHandle window);

    // The glyphs of caption buttons.
    enum class Button { close, maximize, restore, minimize, help };
    // Draws one caption button (pressed: sunken).
    static void paintButton(TargetPainter& painter, const Rect& rect, Button button, bool pressed, bool enabled = true);
    // A caption drawn inside a window's client area: the caption colour of
    // the active or inactive window and its title in bold, room left for an
    // icon when asked; the text stops short of textRight.
    static void paintCaptionStrip(TargetPainter& painter, const Rect& rect, const std::string& title, bool active,
                                  bool withIcon, int textRight);
};

}  // namespace win

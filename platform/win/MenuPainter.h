#pragma once

// The look of menus: a bar in its strip and a popup in its window, in the
// classic system colours.

#include "platform/win/Geometry.h"
#include "platform/win/MenuLayout.h"

namespace win {

class TargetPainter;
struct NativeMenu;

class MenuPainter {
public:
    // strip: the bar's place in the painter's coordinates.
    static void paintBar(TargetPainter& painter, const NativeMenu& menu, const Rect& strip);

    struct PopupState {
        int selected { -1 };
        // Pixels the entries are scrolled up by; the arrows show where more is.
        int scroll { 0 };
        bool scrollable { false };
        // The popup window's client size.
        Point size;
    };

    static void paintPopup(TargetPainter& painter, const NativeMenu& menu, const MenuLayout::Popup& layout,
                           const PopupState& state);
    // The area entries show in, inside the scroll arrows when there are any.
    static Rect entryArea(const PopupState& state);
    // How far the layout's entry rectangles move down (negative: up) in the window.
    static int entryOffset(const PopupState& state);

private:
    static void paintEntry(TargetPainter& painter, const NativeMenu& menu, const MenuLayout::Popup& layout, int index,
                           const Rect& rect, bool selected);
    static void paintCheck(TargetPainter& painter, const Rect& box, int colorIndex);
    static void paintArrow(TargetPainter& painter, int x, int centerY, int colorIndex, int direction);
};

}  // namespace win

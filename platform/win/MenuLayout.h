#pragma once

// Where the entries of a menu go: the entries of a bar side by side in its
// strip, and the entries of a popup in columns (a break flag starts a new
// one), each with room for a check mark or picture, the text, the shortcut
// text after the tab, and a submenu arrow.

#include "platform/win/Geometry.h"

#include <string>
#include <vector>

namespace win {

struct NativeMenu;

class MenuLayout {
public:
    // Pixels.
    static constexpr int barItemPadding { 7 };
    static constexpr int popupBorder { 3 };
    static constexpr int checkColumn { 18 };
    static constexpr int arrowColumn { 16 };
    static constexpr int shortcutGap { 16 };
    static constexpr int textMargin { 2 };
    static constexpr int columnGap { 1 };
    static constexpr int scrollArrowHeight { 12 };

    // The height of a text entry and of a separator.
    static int itemHeight();
    static int separatorHeight();
    // The part before the tab and the shortcut text after it.
    static void splitText(const std::string& text, std::string& label, std::string& shortcut);

    // Bar entries, in the strip's coordinates (a strip of that height).
    static std::vector<Rect> layoutBar(const NativeMenu& menu, int stripHeight);

    struct Column {
        int left { 0 };
        int width { 0 };
        // Where shortcut texts start, from the column's left.
        int shortcutX { 0 };
    };

    struct Popup {
        // The whole popup, borders included.
        Point size;
        // Each entry's rectangle in the popup (an empty one for none).
        std::vector<Rect> items;
        std::vector<Column> columns;
        // The column of each entry.
        std::vector<int> columnOf;
    };

    static Popup layoutPopup(const NativeMenu& menu);
};

}  // namespace win

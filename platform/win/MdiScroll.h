#pragma once

// The MDI client's scroll bars: while document windows reach past the
// client's area (moved or left there), a horizontal or vertical bar shows
// along its bottom or right edge, and scrolling moves every document window
// the other way, so each can be reached without tiling or cascading. The
// bars are SCROLLBAR children of the client above the document windows; as
// the platform's client does, a bar's position is always 0 (the area shown)
// and its range runs from the farthest window on one side to the farthest on
// the other. A maximised document window fills the client: no bars then.

#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"
#include "platform/win/Types.h"

#include <cstdint>

namespace win {

class WindowSystem;

class MdiScroll {
public:
    // Control ids of the two bars among the client's children.
    static constexpr std::intptr_t horizontalBarId { 0xFF01 };
    static constexpr std::intptr_t verticalBarId { 0xFF02 };
    // A click on an arrow scrolls this many pixels.
    static constexpr int lineStep { 16 };

    // Shows, hides, places and ranges the bars for where the client's shown
    // document windows are now; the changing one counts as shown or not
    // whatever it is yet (it is about to show, hide or go away).
    static void update(WindowSystem& system, WindowHandle client, WindowHandle changing = {}, bool shown = false);
    // A bar's request (WM_HSCROLL or WM_VSCROLL of the client): moves the
    // document windows, then updates the bars.
    static void scroll(WindowSystem& system, WindowHandle client, bool vertical, WParam request);
    // The bar of the client, null before the first update made it.
    static WindowHandle findBar(const WindowSystem& system, WindowHandle client, bool vertical);
    // The part of the client's area the document windows show in: less the bars shown.
    static Rect viewArea(const WindowSystem& system, WindowHandle client);

private:
    // The client's area and every shown document window, in client coordinates.
    static Rect extentOf(const WindowSystem& system, WindowHandle client, const Rect& view, WindowHandle changing,
                         bool shown);
    static WindowHandle makeBar(WindowSystem& system, WindowHandle client, bool vertical);
    static void showBar(WindowSystem& system, WindowHandle client, bool vertical, bool shown, const Rect& place,
                        int first, int last, int page);
};

}  // namespace win

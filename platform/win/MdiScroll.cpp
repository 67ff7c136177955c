#include "platform/win/MdiScroll.h"

#include "platform/win/Commands.h"
#include "platform/win/Mdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/ScrollBarControl.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <vector>

namespace win {

namespace {

// The changing window counts as shown or not as the caller says.
std::vector<WindowHandle> shownDocuments(const WindowSystem& system, WindowHandle client, WindowHandle changing = {},
                                         bool shown = false) {
    std::vector<WindowHandle> documents;
    for (WindowHandle child = system.getWindow(client, GW_CHILD); child; child = system.getWindow(child, GW_HWNDNEXT)) {
        const auto exStyle = static_cast<std::uint32_t>(system.getWindowLongPtr(child, GWL_EXSTYLE));
        const bool counts = child == changing ? shown : system.isWindowVisible(child);
        if ((exStyle & WS_EX_MDICHILD) && counts) documents.push_back(child);
    }
    return documents;
}

Rect rectInClient(const WindowSystem& system, WindowHandle window, WindowHandle client) {
    Rect rect;
    system.getWindowRect(window, rect);
    Point corners[2] { rect.topLeft(), Point { rect.right, rect.bottom } };
    system.mapWindowPoints({}, client, corners, 2);
    return Rect { corners[0].x, corners[0].y, corners[1].x, corners[1].y };
}

bool hasMaximizedDocument(const WindowSystem& system, WindowHandle client) {
    const WindowHandle active = Mdi::getActiveChild(system, client);
    return active && system.isZoomed(active);
}

}  // namespace

WindowHandle MdiScroll::findBar(const WindowSystem& system, WindowHandle client, bool vertical) {
    const std::intptr_t id = vertical ? verticalBarId : horizontalBarId;
    for (WindowHandle child = system.getWindow(client, GW_CHILD); child; child = system.getWindow(child, GW_HWNDNEXT)) {
        if (system.getWindowLongPtr(child, GWL_ID) == id && system.getClassName(child) == scrollBarClassName) {
            return child;
        }
    }
    return WindowHandle {};
}

Rect MdiScroll::viewArea(const WindowSystem& system, WindowHandle client) {
    Rect area;
    system.getClientRect(client, area);
    if (const WindowHandle bar = findBar(system, client, true); bar && system.isWindowVisible(bar)) {
        area.right = std::max(area.left, area.right - system.getSystemMetrics(SM_CXVSCROLL));
    }
    if (const WindowHandle bar = findBar(system, client, false); bar && system.isWindowVisible(bar)) {
        area.bottom = std::max(area.top, area.bottom - system.getSystemMetrics(SM_CYHSCROLL));
    }
    return area;
}

Rect MdiScroll::extentOf(const WindowSystem& system, WindowHandle client, const Rect& view, WindowHandle changing,
                         bool shown) {
    Rect extent = view;
    for (WindowHandle document : shownDocuments(system, client, changing, shown)) {
        const Rect rect = rectInClient(system, document, client);
        extent = Rect { std::min(extent.left, rect.left), std::min(extent.top, rect.top),
                        std::max(extent.right, rect.right), std::max(extent.bottom, rect.bottom) };
    }
    return extent;
}

// A bar needs room the other one's view loses, so each is decided with the other's room taken off.
void MdiScroll::update(WindowSystem& system, WindowHandle client, WindowHandle changing, bool shown) {
    Rect area;
    if (!system.getClientRect(client, area)) return;
    const int barWidth = system.getSystemMetrics(SM_CXVSCROLL);
    const int barHeight = system.getSystemMetrics(SM_CYHSCROLL);
    bool horizontal = false;
    bool vertical = false;
    Rect view = area;
    Rect extent = area;
    if (!hasMaximizedDocument(system, client)) {
        for (int pass = 0; pass < 2; ++pass) {
            view = Rect { area.left, area.top, std::max(area.left, area.right - (vertical ? barWidth : 0)),
                          std::max(area.top, area.bottom - (horizontal ? barHeight : 0)) };
            extent = extentOf(system, client, view, changing, shown);
            horizontal = extent.left < view.left || extent.right > view.right;
            vertical = extent.top < view.top || extent.bottom > view.bottom;
        }
        view = Rect { area.left, area.top, std::max(area.left, area.right - (vertical ? barWidth : 0)),
                      std::max(area.top, area.bottom - (horizontal ? barHeight : 0)) };
        extent = extentOf(system, client, view, changing, shown);
    }
    showBar(system, client, false, horizontal, Rect { view.left, view.bottom, view.right, view.bottom + barHeight },
            extent.left - view.left, extent.right - view.left - 1, view.width());
    showBar(system, client, true, vertical, Rect { view.right, view.top, view.right + barWidth, view.bottom },
            extent.top - view.top, extent.bottom - view.top - 1, view.height());
}

WindowHandle MdiScroll::makeBar(WindowSystem& system, WindowHandle client, bool vertical) {
    const std::uint32_t style =
        std::uint32_t { WS_CHILD } | (vertical ? std::uint32_t { SBS_VERT } : std::uint32_t { SBS_HORZ });
    return system.createWindow(0, scrollBarClassName, "", style, 0, 0, 0, 0, client,
                               vertical ? verticalBarId : horizontalBarId);
}

void MdiScroll::showBar(WindowSystem& system, WindowHandle client, bool vertical, bool shown, const Rect& place,
                        int first, int last, int page) {
    WindowHandle bar = findBar(system, client, vertical);
    if (!shown) {
        if (bar && system.isWindowVisible(bar)) system.showWindow(bar, SW_HIDE);
        return;
    }
    if (!bar) bar = makeBar(system, client, vertical);
    if (!bar) return;
    ScrollInfo info;
    info.mask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.min = first;
    info.max = last;
    info.page = static_cast<std::uint32_t>(std::max(page, 0));
    info.pos = 0;
    system.sendMessage(bar, SBM_SETSCROLLINFO, 1, reinterpret_cast<LParam>(&info));
    // Above the document windows, which come to the top as they are activated.
    system.setWindowPos(bar, HWND_TOP, place.left, place.top, place.width(), place.height(),
                        SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void MdiScroll::scroll(WindowSystem& system, WindowHandle client, bool vertical, WParam request) {
    const WindowHandle bar = findBar(system, client, vertical);
    if (!bar) return;
    ScrollInfo info;
    info.mask = SIF_RANGE | SIF_PAGE | SIF_POS;
    system.sendMessage(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LParam>(&info));
    const int page = static_cast<int>(info.page);
    const int last = std::max(info.min, info.max - std::max(page, 1) + 1);
    int target = info.pos;
    switch (loWord(request)) {
    case SB_LINEUP: target -= lineStep; break;
    case SB_LINEDOWN: target += lineStep; break;
    case SB_PAGEUP: target -= page; break;
    case SB_PAGEDOWN: target += page; break;
    // Dragging the thumb moves the windows once, where it is let go.
    case SB_THUMBPOSITION: target = static_cast<std::int16_t>(hiWord(request)); break;
    case SB_TOP: target = info.min; break;
    case SB_BOTTOM: target = last; break;
    default: return;
    }
    const int distance = std::clamp(target, info.min, last) - info.pos;
    if (distance == 0) return;
    for (WindowHandle document : shownDocuments(system, client)) {
        const Rect rect = rectInClient(system, document, client);
        system.setWindowPos(document, WindowHandle {}, rect.left - (vertical ? 0 : distance),
                            rect.top - (vertical ? distance : 0), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    update(system, client);
}

}  // namespace win

#include "platform/win/SystemMetrics.h"

#include "platform/win/Metrics.h"

#include <algorithm>

namespace win {

namespace {

struct FixedMetric {
    int index;
    int value;
};

// The classic frame: 4-pixel sizing borders and a 19-pixel caption, so a
// framed child window has 8 pixels of frame across and 27 down.
constexpr FixedMetric fixedMetrics[] = {
    { SM_CXVSCROLL, 16 },   { SM_CYHSCROLL, 16 },  { SM_CYCAPTION, 19 },     { SM_CXBORDER, 1 },
    { SM_CYBORDER, 1 },     { SM_CXDLGFRAME, 3 },  { SM_CYDLGFRAME, 3 },     { SM_CYVTHUMB, 16 },
    { SM_CXHTHUMB, 16 },    { SM_CXICON, 32 },     { SM_CYICON, 32 },        { SM_CXCURSOR, 32 },
    { SM_CYCURSOR, 32 },    { SM_CYMENU, 19 },     { SM_MOUSEPRESENT, 1 },   { SM_CYVSCROLL, 16 },
    { SM_CXHSCROLL, 16 },   { SM_SWAPBUTTON, 0 },  { SM_CXMIN, 112 },        { SM_CYMIN, 27 },
    { SM_CXSIZE, 18 },      { SM_CYSIZE, 18 },     { SM_CXFRAME, 4 },        { SM_CYFRAME, 4 },
    { SM_CXMINTRACK, 112 }, { SM_CYMINTRACK, 27 }, { SM_CXDOUBLECLK, 4 },    { SM_CYDOUBLECLK, 4 },
    { SM_CXEDGE, 2 },       { SM_CYEDGE, 2 },      { SM_CXMINSPACING, 160 }, { SM_CYMINSPACING, 27 },
    { SM_CXSMICON, 16 },    { SM_CYSMICON, 16 },   { SM_CYSMCAPTION, 15 },   { SM_CXMINIMIZED, 160 },
    { SM_CYMINIMIZED, 27 }, { SM_CXDRAG, 4 },      { SM_CYDRAG, 4 },         { SM_MOUSEWHEELPRESENT, 1 },
};

// The classic colour scheme, 0x00BBGGRR.
constexpr std::uint32_t systemColors[] = {
    0xC0C0C0,  // COLOR_SCROLLBAR
    0x808000,  // COLOR_BACKGROUND
    0x800000,  // COLOR_ACTIVECAPTION
    0x808080,  // COLOR_INACTIVECAPTION
    0xC0C0C0,  // COLOR_MENU
    0xFFFFFF,  // COLOR_WINDOW
    0x000000,  // COLOR_WINDOWFRAME
    0x000000,  // COLOR_MENUTEXT
    0x000000,  // COLOR_WINDOWTEXT
    0xFFFFFF,  // COLOR_CAPTIONTEXT
    0xC0C0C0,  // COLOR_ACTIVEBORDER
    0xC0C0C0,  // COLOR_INACTIVEBORDER
    0x808080,  // COLOR_APPWORKSPACE
    0x800000,  // COLOR_HIGHLIGHT
    0xFFFFFF,  // COLOR_HIGHLIGHTTEXT
    0xC0C0C0,  // COLOR_BTNFACE
    0x808080,  // COLOR_BTNSHADOW
    0x808080,  // COLOR_GRAYTEXT
    0x000000,  // COLOR_BTNTEXT
    0xC0C0C0,  // COLOR_INACTIVECAPTIONTEXT
    0xFFFFFF,  // COLOR_BTNHIGHLIGHT
    0x000000,  // COLOR_3DDKSHADOW
    0xDFDFDF,  // COLOR_3DLIGHT
    0x000000,  // COLOR_INFOTEXT
    0xE1FFFF,  // COLOR_INFOBK
    0xB5B5B5,  // 25, unused
    0x800000,  // COLOR_HOTLIGHT
    0xD08410,  // COLOR_GRADIENTACTIVECAPTION
    0xB5B5B5,  // COLOR_GRADIENTINACTIVECAPTION
    0x800000,  // COLOR_MENUHILIGHT
    0xC0C0C0,  // COLOR_MENUBAR
};

int fixed(int index) {
    for (const FixedMetric& metric : fixedMetrics) {
        if (metric.index == index) {
            return metric.value;
        }
    }
    return 0;
}

}  // namespace

const Monitor& SystemMetrics::getPrimary(const std::vector<Monitor>& monitors) {
    static const Monitor none;
    for (const Monitor& monitor : monitors) {
        if (monitor.primary) {
            return monitor;
        }
    }
    return monitors.empty() ? none : monitors.front();
}

Rect SystemMetrics::getVirtualScreen(const std::vector<Monitor>& monitors) {
    if (monitors.empty()) {
        return Rect {};
    }
    Rect all = monitors.front().rect;
    for (const Monitor& monitor : monitors) {
        all.left = std::min(all.left, monitor.rect.left);
        all.top = std::min(all.top, monitor.rect.top);
        all.right = std::max(all.right, monitor.rect.right);
        all.bottom = std::max(all.bottom, monitor.rect.bottom);
    }
    return all;
}

int SystemMetrics::get(int index, const std::vector<Monitor>& monitors) {
    const Monitor& primary = getPrimary(monitors);
    const Rect virtualScreen = getVirtualScreen(monitors);
    const int frame = fixed(SM_CXFRAME);
    switch (index) {
    case SM_CXSCREEN: return primary.rect.width();
    case SM_CYSCREEN: return primary.rect.height();
    case SM_CXFULLSCREEN: return primary.workRect.width();
    case SM_CYFULLSCREEN: return primary.workRect.height() - fixed(SM_CYCAPTION);
    case SM_CXMAXIMIZED: return primary.workRect.width() + 2 * frame;
    case SM_CYMAXIMIZED: return primary.workRect.height() + 2 * frame;
    case SM_CXMAXTRACK: return virtualScreen.width() + 2 * (frame + fixed(SM_CXEDGE));
    case SM_CYMAXTRACK: return virtualScreen.height() + 2 * (frame + fixed(SM_CYEDGE));
    case SM_XVIRTUALSCREEN: return virtualScreen.left;
    case SM_YVIRTUALSCREEN: return virtualScreen.top;
    case SM_CXVIRTUALSCREEN: return virtualScreen.width();
    case SM_CYVIRTUALSCREEN: return virtualScreen.height();
    case SM_CMONITORS: return static_cast<int>(monitors.size());
    default: return fixed(index);
    }
}

std::uint32_t SystemMetrics::getColor(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(systemColors))) {
        return 0;
    }
    return systemColors[index];
}

}  // namespace win

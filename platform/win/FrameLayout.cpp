#include "platform/win/FrameLayout.h"

#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/Styles.h"
#include "platform/win/SystemMetrics.h"

#include <algorithm>

namespace win {

namespace {

int metric(int index) {
    static const std::vector<Monitor> noMonitors;
    return SystemMetrics::get(index, noMonitors);
}

bool hasCaption(std::uint32_t style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

}  // namespace

bool FrameLayout::hasHostFrame(std::uint32_t style) {
    return hasCaption(style) || (style & (WS_THICKFRAME | WS_DLGFRAME)) != 0;
}

int FrameLayout::borderWidth(const Style& s) {
    if (s.hostFramed) {
        return 0;
    }
    if (s.style & WS_THICKFRAME) {
        return metric(SM_CXFRAME);
    }
    if ((s.style & WS_DLGFRAME) || (s.exStyle & WS_EX_DLGMODALFRAME)) {
        return metric(SM_CXDLGFRAME);
    }
    if (s.style & WS_BORDER) {
        return metric(SM_CXBORDER);
    }
    return 0;
}

int FrameLayout::captionHeight(const Style& s) {
    if (s.hostFramed || !hasCaption(s.style)) {
        return 0;
    }
    return metric((s.exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

int FrameLayout::edgeWidth(const Style& s) {
    return ((s.exStyle & WS_EX_CLIENTEDGE) ? metric(SM_CXEDGE) : 0) + ((s.exStyle & WS_EX_STATICEDGE) ? 1 : 0);
}

int FrameLayout::menuHeight(const Style& s) {
    return (s.menu && !(s.style & WS_CHILD)) ? metric(SM_CYMENU) : 0;
}

Rect FrameLayout::adjust(const Rect& client, const Style& s) {
    const int side = borderWidth(s) + edgeWidth(s);
    const int top = borderWidth(s) + captionHeight(s) + menuHeight(s) + edgeWidth(s);
    return Rect { client.left - side, client.top - top, client.right + side, client.bottom + side };
}

FrameLayout::FrameLayout(const Style& s, int width, int height)
    : width(width), height(height), border(borderWidth(s)), sizing((s.style & WS_THICKFRAME) && !s.hostFramed) {
    const int captionBottom = border + captionHeight(s);
    if (captionBottom > border) {
        caption = Rect { border, border, width - border, captionBottom };
        placeCaptionButtons(s);
    }
    if (s.style & WS_MINIMIZE) {
        client = Rect { border, captionBottom, border, captionBottom };
        inner = client;
        return;
    }
    const int menuBottom = captionBottom + menuHeight(s);
    if (menuBottom > captionBottom) {
        menuBar = Rect { border, captionBottom, width - border, menuBottom };
    }
    const int edge = edgeWidth(s);
    inner = Rect { border, menuBottom, width - border, height - border };
    inner.right = std::max(inner.right, inner.left);
    inner.bottom = std::max(inner.bottom, inner.top);
    Rect area { inner.left + edge, inner.top + edge, inner.right - edge, inner.bottom - edge };
    area.right = std::max(area.right, area.left);
    area.bottom = std::max(area.bottom, area.top);
    client = area;
    if (s.style & WS_VSCROLL) {
        client.right = std::max(client.left, client.right - metric(SM_CXVSCROLL));
        verticalScroll = Rect { client.right, area.top, area.right, client.bottom };
    }
    if (s.style & WS_HSCROLL) {
        client.bottom = std::max(client.top, client.bottom - metric(SM_CYHSCROLL));
        horizontalScroll = Rect { area.left, client.bottom, client.right, area.bottom };
        verticalScroll.bottom = client.bottom;
    }
}

Point FrameLayout::captionButtonSize(int captionHeight) {
    return Point { captionHeight - 3, captionHeight - 5 };
}

void FrameLayout::placeCaptionButtons(const Style& s) {
    if (!(s.style & WS_SYSMENU)) {
        return;
    }
    const Point size = captionButtonSize(caption.height());
    const int top = caption.top + (caption.height() - size.y) / 2;
    int right = caption.right - 2;
    closeButton = Rect { right - size.x, top, right, top + size.y };
    right = closeButton.left - 2;
    if (s.exStyle & WS_EX_TOOLWINDOW) {
        return;
    }
    if (s.style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
        maximizeButton = Rect { right - size.x, top, right, top + size.y };
        minimizeButton = maximizeButton.offsetBy(-size.x, 0);
    }
}

int FrameLayout::hitTest(Point p) const {
    if (!Rect { 0, 0, width, height }.contains(p)) {
        return HTNOWHERE;
    }
    if (client.contains(p)) {
        return HTCLIENT;
    }
    if (closeButton.contains(p)) {
        return HTCLOSE;
    }
    if (maximizeButton.contains(p)) {
        return HTMAXBUTTON;
    }
    if (minimizeButton.contains(p)) {
        return HTMINBUTTON;
    }
    if (verticalScroll.contains(p)) {
        return HTVSCROLL;
    }
    if (horizontalScroll.contains(p)) {
        return HTHSCROLL;
    }
    if (!verticalScroll.isEmpty() && !horizontalScroll.isEmpty() &&
        Rect { verticalScroll.left, horizontalScroll.top, verticalScroll.right, horizontalScroll.bottom }.contains(p)) {
        return HTGROWBOX;
    }
    if (menuBar.contains(p)) {
        return HTMENU;
    }
    if (caption.contains(p)) {
        return HTCAPTION;
    }
    if (!sizing) {
        return HTBORDER;
    }
    const int corner = border + metric(SM_CXSIZE);
    const bool left = p.x < border;
    const bool right = p.x >= width - border;
    const bool top = p.y < border;
    const bool bottom = p.y >= height - border;
    if (left || right) {
        if (p.y < corner) {
            return left ? HTTOPLEFT : HTTOPRIGHT;
        }
        if (p.y >= height - corner) {
            return left ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
        }
        return left ? HTLEFT : HTRIGHT;
    }
    if (top || bottom) {
        if (p.x < corner) {
            return top ? HTTOPLEFT : HTBOTTOMLEFT;
        }
        if (p.x >= width - corner) {
            return top ? HTTOPRIGHT : HTBOTTOMRIGHT;
        }
        return top ? HTTOP : HTBOTTOM;
    }
    return HTBORDER;
}

}  // namespace win

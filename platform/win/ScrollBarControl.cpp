#include "platform/win/ScrollBarControl.h"

#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawPen.h"
#include "platform/win/Commands.h"
#include "platform/win/ControlClass.h"
#include "platform/win/ControlPaint.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace win {

namespace {

enum class Part { none, lineUp, pageUp, thumb, pageDown, lineDown };

constexpr std::uintptr_t repeatTimer = 1;

struct BarState {
    int min { 0 };
    int max { 0 };
    std::uint32_t page { 0 };
    int pos { 0 };
    int trackPos { 0 };
    bool arrowsDisabled { false };
    // The part the mouse pressed, while the button is held.
    Part tracking { Part::none };
    // The mouse is still over the part it pressed.
    bool pressedInside { false };
    // Thumb dragging: the mouse's distance from the thumb's start.
    int grabOffset { 0 };
    // Size grip dragging: where the mouse and the sized window started.
    Point gripStart;
    Rect sizedStart;
    WindowHandle sized;
};

// Positions along the bar: the arrows at both ends, the track between them.
struct Layout {
    int length { 0 };
    int arrow { 0 };
    int trackStart { 0 };
    int trackLength { 0 };
    int thumbStart { 0 };
    int thumbLength { 0 };
};

BarState* barStateOf(WindowHandle window) {
    return controlStateOf<BarState>(window);
}

bool isVertical(WindowHandle window) {
    return styleOfWindow(window) & SBS_VERT;
}

// The last position the thumb can reach: a page before the end of the range.
int lastPosition(const BarState& state) {
    const std::int64_t last = static_cast<std::int64_t>(state.max) - (state.page > 0 ? state.page - 1 : 0);
    return static_cast<int>(std::max<std::int64_t>(last, state.min));
}

bool canScroll(const BarState& state) {
    return lastPosition(state) > state.min;
}

bool isEnabled(WindowHandle window, const BarState& state) {
    return !(styleOfWindow(window) & WS_DISABLED) && !state.arrowsDisabled && canScroll(state);
}

Layout layoutOf(WindowHandle window, const BarState& state) {
    Rect client;
    systemOf().getClientRect(window, client);
    const bool vertical = isVertical(window);
    Layout layout;
    layout.length = vertical ? client.height() : client.width();
    const int thickness = vertical ? client.width() : client.height();
    layout.arrow = std::min(thickness, layout.length / 2);
    layout.trackStart = layout.arrow;
    layout.trackLength = std::max(0, layout.length - 2 * layout.arrow);
    const std::int64_t span = static_cast<std::int64_t>(state.max) - state.min + 1;
    std::int64_t thumb =
        state.page > 0 && span > 0 ? layout.trackLength * static_cast<std::int64_t>(state.page) / span : thickness;
    thumb = std::max<std::int64_t>(thumb, ScrollBarControl::minThumbLength);
    if (!canScroll(state) || thumb >= layout.trackLength) return layout;
    layout.thumbLength = static_cast<int>(thumb);
    const int shown = state.tracking == Part::thumb ? state.trackPos : state.pos;
    const std::int64_t travel = layout.trackLength - layout.thumbLength;
    layout.thumbStart =
        layout.trackStart +
        static_cast<int>(travel * (shown - state.min) / (static_cast<std::int64_t>(lastPosition(state)) - state.min));
    return layout;
}

int alongBar(WindowHandle window, Point point) {
    return isVertical(window) ? point.y : point.x;
}

Part partAt(const Layout& layout, int at) {
    if (at < 0 || at >= layout.length) return Part::none;
    if (at < layout.arrow) return Part::lineUp;
    if (at >= layout.length - layout.arrow) return Part::lineDown;
    if (layout.thumbLength == 0) return Part::none;
    if (at < layout.thumbStart) return Part::pageUp;
    if (at >= layout.thumbStart + layout.thumbLength) return Part::pageDown;
    return Part::thumb;
}

void notifyParent(WindowHandle window, std::uint32_t request, int position) {
    WindowSystem& system = systemOf();
    const WindowHandle parent = system.getParent(window);
    if (!parent) return;
    const std::uint32_t message = isVertical(window) ? WM_VSCROLL : WM_HSCROLL;
    system.sendMessage(parent, message, makeWParam(static_cast<int>(request), position),
                       static_cast<LParam>(window.toParam()));
}

std::uint32_t requestOf(Part part) {
    switch (part) {
    case Part::lineUp: return SB_LINEUP;
    case Part::lineDown: return SB_LINEDOWN;
    case Part::pageUp: return SB_PAGEUP;
    case Part::pageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

int clampPosition(const BarState& state, int position) {
    return std::clamp(position, state.min, lastPosition(state));
}

void applyScrollInfo(BarState& state, const ScrollInfo& info) {
    if (info.mask & SIF_RANGE) {
        state.min = info.min;
        state.max = std::max(info.min, info.max);
    }
    if (info.mask & SIF_PAGE) state.page = info.page;
    const std::int64_t span = static_cast<std::int64_t>(state.max) - state.min + 1;
    if (state.page > span) state.page = static_cast<std::uint32_t>(span);
    if (info.mask & SIF_POS) state.pos = info.pos;
    state.pos = clampPosition(state, state.pos);
    if (state.tracking != Part::thumb) state.trackPos = state.pos;
    if (info.mask & SIF_DISABLENOSCROLL) state.arrowsDisabled = !canScroll(state);
}

void fillScrollInfo(const BarState& state, ScrollInfo& info) {
    if (info.mask & SIF_RANGE) {
        info.min = state.min;
        info.max = state.max;
    }
    if (info.mask & SIF_PAGE) info.page = state.page;
    if (info.mask & SIF_POS) info.pos = state.pos;
    if (info.mask & SIF_TRACKPOS) info.trackPos = state.tracking == Part::thumb ? state.trackPos : state.pos;
}

// ---- Drawing -----------------------------------------------------------------------------

// The rectangle of a stretch along the bar.
Rect partRect(WindowHandle window, const Rect& client, int start, int length) {
    return isVertical(window) ? Rect { client.left, start, client.right, start + length }
                              : Rect { start, client.top, start + length, client.bottom };
}

// A filled triangle pointing up, down, left or right in the middle of the arrow button.
void drawArrowGlyph(DrawContext& context, const Rect& rect, bool vertical, bool towardsEnd, bool enabled) {
    const int size = std::max(2, std::min(rect.width(), rect.height()) / 4);
    const int cx = rect.left + rect.width() / 2;
    const int cy = rect.top + rect.height() / 2;
    DrawPoint points[3];
    if (vertical) {
        const int tip = towardsEnd ? cy + size / 2 : cy - size / 2;
        const int base = towardsEnd ? tip - size : tip + size;
        points[0] = { cx - size, base };
        points[1] = { cx + size, base };
        points[2] = { cx, tip };
    } else {
        const int tip = towardsEnd ? cx + size / 2 : cx - size / 2;
        const int base = towardsEnd ? tip - size : tip + size;
        points[0] = { base, cy - size };
        points[1] = { base, cy + size };
        points[2] = { tip, cy };
    }
    const DrawColor color = systemDrawColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    DrawBrush brush(color);
    DrawPen pen(DrawPenStyle::solid, 1, color);
    DrawPen* oldPen = context.selectPen(&pen);
    DrawBrush* oldBrush = context.selectBrush(&brush);
    context.polygon(points, 3);
    context.selectPen(oldPen);
    context.selectBrush(oldBrush);
}

void drawBar(WindowHandle window, const BarState& state, DrawContext& context, const Rect& client) {
    const bool vertical = isVertical(window);
    const bool enabled = isEnabled(window, state);
    const Layout layout = layoutOf(window, state);
    fillWithSystemColor(context, partRect(window, client, layout.trackStart, layout.trackLength), COLOR_SCROLLBAR);
    const bool held = state.pressedInside && enabled;
    if (held && (state.tracking == Part::pageUp || state.tracking == Part::pageDown)) {
        const Rect pressed =
            state.tracking == Part::pageUp
                ? partRect(window, client, layout.trackStart, layout.thumbStart - layout.trackStart)
                : partRect(window, client, layout.thumbStart + layout.thumbLength,
                           layout.trackStart + layout.trackLength - layout.thumbStart - layout.thumbLength);
        fillWithSystemColor(context, pressed, COLOR_3DDKSHADOW);
    }
    const Rect first = partRect(window, client, 0, layout.arrow);
    const Rect last = partRect(window, client, layout.length - layout.arrow, layout.arrow);
    if (held && state.tracking == Part::lineUp) {
        drawPressedEdge(context, first);
    } else {
        drawRaisedEdge(context, first);
    }
    if (held && state.tracking == Part::lineDown) {
        drawPressedEdge(context, last);
    } else {
        drawRaisedEdge(context, last);
    }
    drawArrowGlyph(context, first, vertical, false, enabled);
    drawArrowGlyph(context, last, vertical, true, enabled);
    if (enabled && layout.thumbLength > 0) {
        drawRaisedEdge(context, partRect(window, client, layout.thumbStart, layout.thumbLength));
    }
}

// Three pairs of diagonal ridges in the bottom-right corner.
void drawGrip(DrawContext& context, const Rect& client) {
    fillWithSystemColor(context, client, COLOR_BTNFACE);
    DrawPen light(DrawPenStyle::solid, 1, systemDrawColor(COLOR_BTNHIGHLIGHT));
    DrawPen dark(DrawPenStyle::solid, 1, systemDrawColor(COLOR_BTNSHADOW));
    DrawPen* previous = context.selectPen(&dark);
    const int size = std::min(client.width(), client.height());
    for (int offset = 2; offset + 2 < size; offset += 4) {
        context.selectPen(&light);
        context.moveTo(client.right - offset - 1, client.bottom);
        context.lineTo(client.right, client.bottom - offset - 1);
        context.selectPen(&dark);
        context.moveTo(client.right - offset, client.bottom);
        context.lineTo(client.right, client.bottom - offset);
        context.moveTo(client.right - offset + 1, client.bottom);
        context.lineTo(client.right, client.bottom - offset + 1);
    }
    context.selectPen(previous);
}

void paint(WindowHandle window, const BarState& state) {
    ControlPaint paint(systemOf(), window);
    if (DrawContext* context = paint.getContext()) {
        if (styleOfWindow(window) & SBS_SIZEGRIP) {
            drawGrip(*context, paint.getClient());
        } else {
            drawBar(window, state, *context, paint.getClient());
        }
    }
}

void redraw(WindowHandle window) {
    systemOf().invalidateRect(window, nullptr, false);
}

// ---- Mouse -------------------------------------------------------------------------------

Point mouseInClient(WindowHandle window) {
    Point point;
    systemOf().getCursorPos(point);
    systemOf().screenToClient(window, point);
    return point;
}

// A held arrow or page area repeats only while the mouse stays over it; a
// page area ends where the thumb has come to.
bool stillOverPressedPart(WindowHandle window, const BarState& state, Point point) {
    Rect client;
    systemOf().getClientRect(window, client);
    if (!client.contains(point)) return false;
    return partAt(layoutOf(window, state), alongBar(window, point)) == state.tracking;
}

// The thumb position for the mouse at `at` along the bar.
int trackPositionAt(WindowHandle window, const BarState& state, int at) {
    const Layout layout = layoutOf(window, state);
    const std::int64_t travel = layout.trackLength - layout.thumbLength;
    if (travel <= 0) return state.pos;
    const std::int64_t offset = std::clamp<std::int64_t>(at - state.grabOffset - layout.trackStart, 0, travel);
    const std::int64_t range = static_cast<std::int64_t>(lastPosition(state)) - state.min;
    return clampPosition(state, static_cast<int>(state.min + (offset * range + travel / 2) / travel));
}

// The window a size grip resizes: the first ancestor that is not a plain child.
WindowHandle sizedWindowOf(WindowHandle grip) {
    WindowSystem& system = systemOf();
    WindowHandle window = system.getParent(grip);
    while (window && (system.getWindowLongPtr(window, GWL_STYLE) & WS_CHILD) &&
           !(system.getWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_MDICHILD)) {
        const WindowHandle parent = system.getParent(window);
        if (!parent) break;
        window = parent;
    }
    return window;
}

void beginGripDrag(WindowHandle window, BarState& state) {
    WindowSystem& system = systemOf();
    state.sized = sizedWindowOf(window);
    if (!state.sized) return;
    state.gripStart = system.getMessagePos();
    system.getWindowRect(state.sized, state.sizedStart);
    state.tracking = Part::thumb;
    system.setCapture(window);
}

void followGripDrag(const BarState& state) {
    WindowSystem& system = systemOf();
    const Point now = system.getMessagePos();
    const int width = std::max(0, state.sizedStart.width() + now.x - state.gripStart.x);
    const int height = std::max(0, state.sizedStart.height() + now.y - state.gripStart.y);
    system.setWindowPos(state.sized, HWND_TOP, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void pressAt(WindowHandle window, BarState& state, Point point) {
    WindowSystem& system = systemOf();
    if (styleOfWindow(window) & SBS_SIZEGRIP) {
        beginGripDrag(window, state);
        return;
    }
    if (!isEnabled(window, state)) return;
    const Layout layout = layoutOf(window, state);
    const Part part = partAt(layout, alongBar(window, point));
    if (part == Part::none) return;
    state.tracking = part;
    state.pressedInside = true;
    system.setCapture(window);
    if (part == Part::thumb) {
        state.grabOffset = alongBar(window, point) - layout.thumbStart;
        state.trackPos = state.pos;
    } else {
        system.setTimer(window, repeatTimer, ScrollBarControl::firstRepeatMs);
        notifyParent(window, requestOf(part), 0);
    }
    redraw(window);
}

void moveTo(WindowHandle window, BarState& state, Point point) {
    if (state.tracking == Part::none) return;
    if (styleOfWindow(window) & SBS_SIZEGRIP) {
        followGripDrag(state);
        return;
    }
    if (state.tracking == Part::thumb) {
        const int position = trackPositionAt(window, state, alongBar(window, point));
        if (position == state.trackPos) return;
        state.trackPos = position;
        redraw(window);
        notifyParent(window, SB_THUMBTRACK, position);
        return;
    }
    const bool inside = stillOverPressedPart(window, state, point);
    if (inside != state.pressedInside) {
        state.pressedInside = inside;
        redraw(window);
    }
}

void repeat(WindowHandle window, BarState& state) {
    WindowSystem& system = systemOf();
    system.setTimer(window, repeatTimer, ScrollBarControl::repeatMs);
    if (state.tracking == Part::none || state.tracking == Part::thumb) return;
    state.pressedInside = stillOverPressedPart(window, state, mouseInClient(window));
    if (state.pressedInside) notifyParent(window, requestOf(state.tracking), 0);
    redraw(window);
}

// Ends a press; with notify the parent hears where a dragged thumb ended and that scrolling ended.
void release(WindowHandle window, BarState& state, bool notify) {
    WindowSystem& system = systemOf();
    const Part ended = state.tracking;
    if (ended == Part::none) return;
    state.tracking = Part::none;
    state.pressedInside = false;
    system.killTimer(window, repeatTimer);
    if (system.getCapture() == window) system.releaseCapture();
    if (styleOfWindow(window) & SBS_SIZEGRIP) return;
    redraw(window);
    if (!notify) return;
    if (ended == Part::thumb) notifyParent(window, SB_THUMBPOSITION, state.trackPos);
    notifyParent(window, SB_ENDSCROLL, 0);
}

Point pointOf(LParam lParam) {
    return Point { xFromLParam(lParam), yFromLParam(lParam) };
}

}  // namespace

bool ScrollBarControl::registerClass(WindowSystem& system) {
    return registerControlClass(system, scrollBarClassName, &ScrollBarControl::procedure, IDC_ARROW);
}

LResult ScrollBarControl::procedure(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    WindowSystem& system = systemOf();
    if (message == WM_CREATE) {
        system.setControlState(window, std::make_shared<BarState>());
        return 0;
    }
    BarState* state = barStateOf(window);
    if (state == nullptr) return system.defWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: paint(window, *state); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: pressAt(window, *state, pointOf(lParam)); return 0;
    case WM_MOUSEMOVE: moveTo(window, *state, pointOf(lParam)); return 0;
    case WM_LBUTTONUP: release(window, *state, true); return 0;
    case WM_CAPTURECHANGED:
        if (WindowHandle::fromParam(lParam) != window) release(window, *state, true);
        return 0;
    case WM_TIMER:
        if (wParam == repeatTimer) repeat(window, *state);
        return 0;
    case WM_SETCURSOR:
        if (styleOfWindow(window) & SBS_SIZEGRIP) {
            system.setCursor(system.loadCursor(IDC_SIZENWSE));
            return 1;
        }
        return system.defWindowProc(window, message, wParam, lParam);
    case WM_ENABLE: redraw(window); return 0;
    case SBM_SETSCROLLINFO: {
        const auto* info = reinterpret_cast<const ScrollInfo*>(lParam);
        if (info == nullptr) return state->pos;
        applyScrollInfo(*state, *info);
        if (wParam) redraw(window);
        return state->pos;
    }
    case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<ScrollInfo*>(lParam);
        if (info == nullptr) return 0;
        fillScrollInfo(*state, *info);
        return 1;
    }
    case SBM_SETPOS: {
        const int old = state->pos;
        ScrollInfo info;
        info.mask = SIF_POS;
        info.pos = static_cast<int>(static_cast<std::intptr_t>(wParam));
        applyScrollInfo(*state, info);
        if (lParam) redraw(window);
        return old;
    }
    case SBM_GETPOS: return state->pos;
    case SBM_SETRANGE: {
        const int old = state->pos;
        ScrollInfo info;
        info.mask = SIF_RANGE;
        info.min = static_cast<int>(static_cast<std::intptr_t>(wParam));
        info.max = static_cast<int>(lParam);
        applyScrollInfo(*state, info);
        return old;
    }
    case SBM_GETRANGE:
        if (wParam) *reinterpret_cast<int*>(wParam) = state->min;
        if (lParam) *reinterpret_cast<int*>(lParam) = state->max;
        return 0;
    case SBM_ENABLE_ARROWS: {
        const bool disabled = wParam == ESB_DISABLE_BOTH;
        if (disabled == state->arrowsDisabled) return 0;
        state->arrowsDisabled = disabled;
        if (disabled) release(window, *state, false);
        redraw(window);
        return 1;
    }
    case WM_NCDESTROY: system.setControlState(window, nullptr); return 0;
    default: return system.defWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace win

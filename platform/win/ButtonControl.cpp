#include "platform/win/ButtonControl.h"

#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawPen.h"
#include "platform/win/Commands.h"
#include "platform/win/Controls.h"
#include "platform/win/CreateStruct.h"
#include "platform/win/FrameTracker.h"
#include "platform/win/Keys.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/PaintStruct.h"
#include "platform/win/Styles.h"
#include "platform/win/TargetPainter.h"
#include "platform/win/WindowSystem.h"

#include <memory>

namespace win {

namespace {

struct ButtonRecord {
    bool pushed { false };
    bool focused { false };
    bool spaceDown { false };
    bool checked { false };
    DrawFont* font { nullptr };
};

// A button made before its WM_CREATE (never, in practice) gets a record on first use.
ButtonRecord& stateOf(WindowHandle button) {
    WindowSystem& system = *WindowSystem::get();
    if (system.getControlState(button) == nullptr) system.setControlState(button, std::make_shared<ButtonRecord>());
    static ButtonRecord none;
    auto* record = static_cast<ButtonRecord*>(system.getControlState(button));
    return record != nullptr ? *record : none;
}

bool isInside(WindowSystem& system, WindowHandle button, LParam lParam) {
    Rect client;
    system.getClientRect(button, client);
    return client.contains(Point { xFromLParam(lParam), yFromLParam(lParam) });
}

void redraw(WindowSystem& system, WindowHandle button) {
    system.invalidateRect(button, nullptr, false);
    system.updateWindow(button);
}

std::uint32_t typeOf(WindowSystem& system, WindowHandle button) {
    return static_cast<std::uint32_t>(system.getWindowLongPtr(button, GWL_STYLE)) & BS_TYPEMASK;
}

bool isCheckBox(std::uint32_t type) {
    return type == BS_CHECKBOX || type == BS_RADIOBUTTON;
}

// The round mark of a radio button: a ring, and a dot while checked.
void paintRadioMark(DrawContext& context, const Rect& box, bool checked, bool enabled) {
    DrawPen ring(DrawPenStyle::solid, 1, TargetPainter::systemColor(COLOR_BTNSHADOW));
    DrawBrush face(TargetPainter::systemColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    DrawPen* oldPen = context.selectPen(&ring);
    DrawBrush* oldBrush = context.selectBrush(&face);
    context.ellipse(DrawRect { box.left, box.top, box.right, box.bottom });
    if (checked) {
        DrawBrush dot(TargetPainter::systemColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        context.selectBrush(&dot);
        context.ellipse(DrawRect { box.left + 4, box.top + 4, box.right - 4, box.bottom - 4 });
        context.selectBrush(&face);
    }
    context.selectBrush(oldBrush);
    context.selectPen(oldPen);
}

// The check box's square and the room between it and the text.
constexpr int checkBoxSize { 13 };
constexpr int checkBoxGap { 4 };

}  // namespace

void ButtonControl::setPushed(WindowHandle button, bool pushed) {
    ButtonRecord& state = stateOf(button);
    if (state.pushed == pushed) return;
    state.pushed = pushed;
    redraw(*WindowSystem::get(), button);
}

void ButtonControl::click(WindowHandle button) {
    WindowSystem& system = *WindowSystem::get();
    const WindowHandle parent = system.getParent(button);
    const int id = static_cast<int>(system.getWindowLongPtr(button, GWL_ID));
    if (parent) system.sendMessage(parent, WM_COMMAND, makeWParam(id, BN_CLICKED), button.toParam());
}

void ButtonControl::paint(WindowHandle button) {
    WindowSystem& system = *WindowSystem::get();
    PaintStruct paint;
    if (!system.beginPaint(button, paint)) return;
    TargetPainter painter(paint.target);
    if (painter.isValid()) {
        Rect rect;
        system.getClientRect(button, rect);
        if (DrawFont* font = stateOf(button).font) painter.get().selectFont(font);
        if (isCheckBox(typeOf(system, button))) {
            paintCheckBox(button, painter, rect);
        } else {
            paintPushButton(button, painter, rect);
        }
    }
    system.endPaint(button, paint);
}

void ButtonControl::paintPushButton(WindowHandle button, TargetPainter& painter, Rect rect) {
    WindowSystem& system = *WindowSystem::get();
    const ButtonRecord& state = stateOf(button);
    const bool enabled = system.isWindowEnabled(button);
    const bool isDefault = typeOf(system, button) == BS_DEFPUSHBUTTON;
    painter.fill(rect, COLOR_BTNFACE);
    if (isDefault) {
        painter.frame(rect, COLOR_WINDOWFRAME);
        rect = Rect { rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1 };
    }
    if (state.pushed) {
        painter.frame(rect, COLOR_BTNSHADOW);
    } else {
        painter.edge(rect, true);
    }
    DrawContext& context = painter.get();
    const std::string text = system.getWindowText(button);
    const int shift = state.pushed ? 1 : 0;
    int underlined = -1;
    const int width = context.getTextWidth(TargetPainter::shownText(text, underlined).c_str());
    const int x = rect.left + (rect.width() - width) / 2 + shift;
    const int y = rect.top + (rect.height() - context.getTextMetrics().height) / 2 + shift;
    if (!enabled) painter.mnemonicText(x + 1, y + 1, text, COLOR_BTNHIGHLIGHT);
    painter.mnemonicText(x, y, text, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    if (state.focused) drawFocusMark(painter, Rect { rect.left + 3, rect.top + 3, rect.right - 4, rect.bottom - 4 });
}

void ButtonControl::paintCheckBox(WindowHandle button, TargetPainter& painter, const Rect& rect) {
    WindowSystem& system = *WindowSystem::get();
    const ButtonRecord& state = stateOf(button);
    const bool enabled = system.isWindowEnabled(button);
    painter.fill(rect, COLOR_BTNFACE);
    const int top = rect.top + (rect.height() - checkBoxSize) / 2;
    const Rect box { rect.left, top, rect.left + checkBoxSize, top + checkBoxSize };
    if (typeOf(system, button) == BS_RADIOBUTTON) {
        paintRadioMark(painter.get(), box, state.checked, enabled && !state.pushed);
    } else {
        painter.fill(box, state.pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
        painter.frame(box, COLOR_BTNSHADOW);
    }
    if (state.checked && typeOf(system, button) == BS_CHECKBOX) {
        const int mark = enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
        painter.line(box.left + 3, box.top + 3, box.right - 3, box.bottom - 3, mark);
        painter.line(box.left + 3, box.bottom - 4, box.right - 3, box.top + 2, mark);
    }
    DrawContext& context = painter.get();
    const std::string text = system.getWindowText(button);
    int underlined = -1;
    const int width = context.getTextWidth(TargetPainter::shownText(text, underlined).c_str());
    const int height = context.getTextMetrics().height;
    const int x = box.right + checkBoxGap;
    const int y = rect.top + (rect.height() - height) / 2;
    painter.mnemonicText(x, y, text, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    if (state.focused && !text.empty()) drawFocusMark(painter, Rect { x - 1, y - 1, x + width + 1, y + height });
}

void ButtonControl::drawFocusMark(TargetPainter& painter, const Rect& mark) {
    DrawContext& context = painter.get();
    DrawPen dots(DrawPenStyle::dot, 1, TargetPainter::systemColor(COLOR_BTNTEXT));
    DrawPen* previous = context.selectPen(&dots);
    const DrawPoint outline[] { { mark.left, mark.top },
                                { mark.right, mark.top },
                                { mark.right, mark.bottom },
                                { mark.left, mark.bottom },
                                { mark.left, mark.top } };
    context.polyline(outline, 5);
    context.selectPen(previous);
}

LResult ButtonControl::procedure(WindowHandle button, std::uint32_t message, WParam wParam, LParam lParam) {
    WindowSystem& system = *WindowSystem::get();
    switch (message) {
    case WM_CREATE: system.setControlState(button, std::make_shared<ButtonRecord>()); return 0;
    case WM_PAINT: paint(button); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        stateOf(button).font = reinterpret_cast<DrawFont*>(wParam);
        if (lParam != 0) redraw(system, button);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        system.setCapture(button);
        if (system.getFocus() != button) system.setFocus(button);
        setPushed(button, true);
        return 0;
    case WM_MOUSEMOVE:
        if (system.getCapture() == button) setPushed(button, isInside(system, button, lParam));
        return 0;
    case WM_LBUTTONUP:
        if (system.getCapture() != button) return 0;
        system.releaseCapture();
        if (isInside(system, button, lParam) && system.isWindow(button)) {
            setPushed(button, false);
            click(button);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (system.isWindow(button) && !stateOf(button).spaceDown) setPushed(button, false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !(lParam & (1 << 30))) {
            stateOf(button).spaceDown = true;
            setPushed(button, true);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && stateOf(button).spaceDown) {
            stateOf(button).spaceDown = false;
            setPushed(button, false);
            click(button);
            return 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        stateOf(button).focused = message == WM_SETFOCUS;
        if (message == WM_KILLFOCUS) stateOf(button).spaceDown = false;
        redraw(system, button);
        return 0;
    case WM_ENABLE: redraw(system, button); return 0;
    case WM_SETTEXT: {
        const LResult result = system.defWindowProc(button, message, wParam, lParam);
        redraw(system, button);
        return result;
    }
    case BM_GETSTATE: {
        const ButtonRecord& state = stateOf(button);
        return (state.pushed ? LResult { BST_PUSHED } : 0) | (state.focused ? LResult { BST_FOCUS } : 0);
    }
    case BM_SETSTATE: setPushed(button, wParam != 0); return 0;
    case BM_GETCHECK: return stateOf(button).checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (stateOf(button).checked != (wParam == BST_CHECKED)) {
            stateOf(button).checked = wParam == BST_CHECKED;
            redraw(system, button);
        }
        return 0;
    case BM_SETSTYLE: {
        if (isCheckBox(typeOf(system, button))) return 0;
        const auto style = static_cast<std::uint32_t>(system.getWindowLongPtr(button, GWL_STYLE));
        system.setWindowLongPtr(button, GWL_STYLE,
                                static_cast<std::intptr_t>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (lParam != 0) redraw(system, button);
        return 0;
    }
    case BM_CLICK:
        if (system.isWindowEnabled(button)) click(button);
        return 0;
    default: break;
    }
    return system.defWindowProc(button, message, wParam, lParam);
}

}  // namespace win

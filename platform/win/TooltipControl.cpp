#include "platform/win/TooltipControl.h"

#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawLogFont.h"
#include "platform/win/Commands.h"
#include "platform/win/ControlClass.h"
#include "platform/win/Message.h"
#include "platform/win/Metrics.h"
#include "platform/win/Monitor.h"
#include "platform/win/PaintStruct.h"
#include "platform/win/TargetPainter.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace win {

namespace {

constexpr std::uintptr_t showTimer { 1 };
constexpr std::uintptr_t popTimer { 2 };

struct Tool {
    WindowHandle owner;
    std::uintptr_t id { 0 };
    Rect rect;
    std::string text;
};

struct TooltipRecord {
    std::vector<Tool> tools;
    bool active { true };
    // The tool the mouse rests in, -1 for none.
    int current { -1 };
    bool shown { false };
    // A press or the auto-pop ended the tip: none again until the mouse leaves the tool.
    bool dismissed { false };
    std::optional<DrawColor> background;
    std::optional<DrawColor> textColor;
};

TooltipRecord* recordOf(WindowHandle control) {
    return controlStateOf<TooltipRecord>(control);
}

DrawColor fromColorRef(WParam colorRef) {
    const auto value = static_cast<std::uint32_t>(colorRef);
    return drawRgb(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                   static_cast<int>((value >> 16) & 0xFF));
}

int findTool(const TooltipRecord& record, WindowHandle owner, std::uintptr_t id) {
    for (std::size_t i = 0; i < record.tools.size(); ++i) {
        if (record.tools[i].owner == owner && record.tools[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

bool isMouseMessage(std::uint32_t message) {
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

// The tool under a mouse message of the owner or one of its children; the
// last added wins where tools overlap.
int toolAt(WindowSystem& system, const TooltipRecord& record, const Message& relayed) {
    for (int i = static_cast<int>(record.tools.size()) - 1; i >= 0; --i) {
        const Tool& tool = record.tools[static_cast<std::size_t>(i)];
        if (tool.owner != relayed.window && !system.isChild(tool.owner, relayed.window)) continue;
        Point point { xFromLParam(relayed.lParam), yFromLParam(relayed.lParam) };
        system.mapWindowPoints(relayed.window, tool.owner, &point, 1);
        if (tool.rect.contains(point)) return i;
    }
    return -1;
}

Rect workAreaAt(const WindowSystem& system, Point point) {
    const std::vector<Monitor>& monitors = system.getMonitors();
    for (const Monitor& monitor : monitors) {
        if (monitor.rect.contains(point)) return monitor.workRect;
    }
    return monitors.empty() ? Rect {} : monitors.front().workRect;
}

}  // namespace

bool TooltipControl::registerClass(WindowSystem& system) {
    return registerControlClass(system, tooltipClassName, &TooltipControl::procedure, IDC_ARROW);
}

void TooltipControl::relay(WindowHandle control, const Message& relayed) {
    WindowSystem& system = *WindowSystem::get();
    TooltipRecord* record = recordOf(control);
    if (record == nullptr || !isMouseMessage(relayed.message) || !system.isWindow(relayed.window)) return;
    const int tool = toolAt(system, *record, relayed);
    if (relayed.message != WM_MOUSEMOVE) {
        pop(control);
        record->dismissed = tool >= 0;
        record->current = tool;
        return;
    }
    if (tool == record->current) return;
    pop(control);
    record->current = tool;
    record->dismissed = false;
    if (tool >= 0 && record->active) system.setTimer(control, showTimer, system.getDoubleClickTime());
}

// A tool added under a mouse that rests there already shows without waiting
// for the mouse to move again.
void TooltipControl::restingIn(WindowHandle control, int index) {
    WindowSystem& system = *WindowSystem::get();
    TooltipRecord* record = recordOf(control);
    if (record == nullptr || index == record->current || !record->active) return;
    const Tool& tool = record->tools[static_cast<std::size_t>(index)];
    Point mouse;
    system.getCursorPos(mouse);
    const WindowHandle under = system.windowFromPoint(mouse);
    if (under != tool.owner && !system.isChild(tool.owner, under)) return;
    system.screenToClient(tool.owner, mouse);
    if (!tool.rect.contains(mouse)) return;
    pop(control);
    record->current = index;
    record->dismissed = false;
    system.setTimer(control, showTimer, system.getDoubleClickTime());
}

void TooltipControl::show(WindowHandle control) {
    WindowSystem& system = *WindowSystem::get();
    TooltipRecord* record = recordOf(control);
    if (record == nullptr || record->current < 0 || record->dismissed || !record->active) return;
    const Tool& tool = record->tools[static_cast<std::size_t>(record->current)];
    const bool always = styleOfWindow(control) & TTS_ALWAYSTIP;
    const WindowHandle ownerTop = system.getAncestor(tool.owner, GA_ROOT);
    if (!always && system.getActiveWindow() != ownerTop && system.getActiveWindow() != tool.owner) return;
    system.setWindowText(control, tool.text);
    DrawFont* font = DrawFont::systemFont();
    const int width = font->getTextWidth(tool.text.c_str()) + 2 * textMargin + 2;
    const int height = font->getMetrics().height + 2 * textMargin + 2;
    Point at;
    system.getCursorPos(at);
    at.y += belowCursor;
    const Rect work = workAreaAt(system, at);
    at.x = std::max(work.left, std::min(at.x, work.right - width));
    at.y = std::max(work.top, std::min(at.y, work.bottom - height));
    system.setWindowPos(control, HWND_TOPMOST, at.x, at.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    system.invalidateRect(control, nullptr, false);
    record->shown = true;
    system.setTimer(control, popTimer, system.getDoubleClickTime() * autoPopFactor);
}

void TooltipControl::pop(WindowHandle control) {
    WindowSystem& system = *WindowSystem::get();
    system.killTimer(control, showTimer);
    system.killTimer(control, popTimer);
    TooltipRecord* record = recordOf(control);
    if (record == nullptr || !record->shown) return;
    record->shown = false;
    system.showWindow(control, SW_HIDE);
}

void TooltipControl::paint(WindowHandle control) {
    WindowSystem& system = *WindowSystem::get();
    PaintStruct paint;
    if (!system.beginPaint(control, paint)) return;
    const TooltipRecord* record = recordOf(control);
    TargetPainter painter(paint.target);
    if (painter.isValid() && record != nullptr) {
        Rect rect;
        system.getClientRect(control, rect);
        DrawContext& context = painter.get();
        context.setBkMode(DrawBkMode::transparent);
        if (record->background) {
            DrawBrush brush(*record->background);
            context.fillRect(rect, &brush);
        } else {
            painter.fill(rect, COLOR_INFOBK);
        }
        painter.frame(rect, COLOR_WINDOWFRAME);
        context.setTextColor(record->textColor ? *record->textColor : TargetPainter::systemColor(COLOR_INFOTEXT));
        const std::string text = system.getWindowText(control);
        context.textOut(textMargin + 1, textMargin + 1, text.c_str(), static_cast<int>(text.size()));
    }
    system.endPaint(control, paint);
}

LResult TooltipControl::procedure(WindowHandle control, std::uint32_t message, WParam wParam, LParam lParam) {
    WindowSystem& system = *WindowSystem::get();
    TooltipRecord* record = recordOf(control);
    switch (message) {
    case WM_CREATE: system.setControlState(control, std::make_shared<TooltipRecord>()); return 0;
    case WM_PAINT: paint(control); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST:
        // The mouse goes through the tip to what lies under it.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_TIMER:
        if (wParam == showTimer) {
            system.killTimer(control, showTimer);
            show(control);
        } else if (wParam == popTimer) {
            pop(control);
            if (record != nullptr) record->dismissed = true;
        }
        return 0;
    case TTM_ACTIVATE:
        if (record == nullptr) return 0;
        record->active = wParam != 0;
        if (!record->active) pop(control);
        return 0;
    case TTM_ADDTOOL: {
        const auto* info = reinterpret_cast<const ToolInfo*>(lParam);
        if (record == nullptr || info == nullptr || !system.isWindow(info->owner)) return 0;
        Tool tool { info->owner, info->id, info->rect, info->text != nullptr ? info->text : "" };
        int index = findTool(*record, info->owner, info->id);
        if (index >= 0) {
            record->tools[static_cast<std::size_t>(index)] = std::move(tool);
        } else {
            record->tools.push_back(std::move(tool));
            index = static_cast<int>(record->tools.size()) - 1;
        }
        restingIn(control, index);
        return 1;
    }
    case TTM_DELTOOL: {
        const auto* info = reinterpret_cast<const ToolInfo*>(lParam);
        if (record == nullptr || info == nullptr) return 0;
        const int found = findTool(*record, info->owner, info->id);
        if (found < 0) return 0;
        if (found == record->current) {
            pop(control);
            record->current = -1;
        } else if (found < record->current) {
            --record->current;
        }
        record->tools.erase(record->tools.begin() + found);
        return 0;
    }
    case TTM_RELAYEVENT:
        if (lParam != 0) relay(control, *reinterpret_cast<const Message*>(lParam));
        return 0;
    case TTM_GETTOOLCOUNT: return record != nullptr ? static_cast<LResult>(record->tools.size()) : 0;
    case TTM_SETTIPBKCOLOR:
    case TTM_SETTIPTEXTCOLOR:
        if (record == nullptr) return 0;
        (message == TTM_SETTIPBKCOLOR ? record->background : record->textColor) = fromColorRef(wParam);
        if (record->shown) system.invalidateRect(control, nullptr, false);
        return 0;
    case TTM_POP:
        pop(control);
        if (record != nullptr) record->dismissed = true;
        return 0;
    default: break;
    }
    return system.defWindowProc(control, message, wParam, lParam);
}

}  // namespace win

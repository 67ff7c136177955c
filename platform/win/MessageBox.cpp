#include "platform/win/MessageBox.h"

#include "platform/draw/DrawFont.h"
#include "platform/win/Commands.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/PaintStruct.h"
#include "platform/win/Styles.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/TargetPainter.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <vector>

namespace win {

namespace {

// What one box shows and whether it was answered; kept in the window's user data.
struct BoxState {
    std::vector<std::string> lines;
    Rect button;
    int lineHeight { 0 };
    bool answered { false };
};

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

BoxState* stateOf(WindowSystem& system, WindowHandle window) {
    return reinterpret_cast<BoxState*>(system.getWindowLongPtr(window, GWL_USERDATA));
}

void paintBox(WindowSystem& system, WindowHandle window, const BoxState& state) {
    PaintStruct paint;
    if (!system.beginPaint(window, paint)) return;
    TargetPainter painter(paint.target);
    if (painter.isValid()) {
        DrawContext& context = painter.get();
        Rect client;
        system.getClientRect(window, client);
        painter.fill(client, COLOR_BTNFACE);
        context.setTextColor(TargetPainter::systemColor(COLOR_BTNTEXT));
        int y = MessageBox::margin;
        for (const std::string& line : state.lines) {
            context.textOut(MessageBox::margin, y, line.c_str());
            y += state.lineHeight;
        }
        const Rect& button = state.button;
        painter.frame(button, COLOR_BTNTEXT);
        const int textWidth = context.getTextWidth(MessageBox::buttonText);
        context.textOut(button.left + (button.width() - textWidth) / 2,
                        button.top + (button.height() - state.lineHeight) / 2, MessageBox::buttonText);
    }
    system.endPaint(window, paint);
}

LResult boxProcedure(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    WindowSystem& system = *WindowSystem::get();
    BoxState* state = stateOf(system, window);
    if (state == nullptr) return system.defWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: paintBox(system, window, *state); return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE) state->answered = true;
        return 0;
    case WM_LBUTTONUP:
        if (state->button.contains(Point { xFromLParam(lParam), yFromLParam(lParam) })) state->answered = true;
        return 0;
    case WM_CLOSE: state->answered = true; return 0;
    default: return system.defWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

int MessageBox::run(WindowSystem& system, WindowHandle owner, const std::string& text, const std::string& caption,
                    std::uint32_t) {
    WindowClass boxClass;
    if (!system.getClassInfo(className, boxClass)) {
        boxClass.name = className;
        boxClass.procedure = &boxProcedure;
        if (!system.registerClass(boxClass)) return 0;
    }
    BoxState state;
    state.lines = splitLines(text);
    DrawFont* font = DrawFont::systemFont();
    state.lineHeight = font->getMetrics().height;
    int textWidth = buttonWidth;
    for (const std::string& line : state.lines) textWidth = std::max(textWidth, font->getTextWidth(line.c_str()));
    const int width = textWidth + 2 * margin;
    const int textHeight = state.lineHeight * static_cast<int>(state.lines.size());
    const int height = margin + textHeight + margin + buttonHeight + margin;
    state.button = Rect::ofSize((width - buttonWidth) / 2, height - margin - buttonHeight, buttonWidth, buttonHeight);

    const std::uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    Rect outer = Rect::ofSize(0, 0, width, height);
    system.adjustWindowRectEx(outer, style, false, WS_EX_DLGMODALFRAME);
    const Monitor& screen = SystemMetrics::getPrimary(system.getMonitors());
    const int x = screen.workRect.left + (screen.workRect.width() - outer.width()) / 2;
    const int y = screen.workRect.top + (screen.workRect.height() - outer.height()) / 2;
    const WindowHandle box = system.createWindow(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, className, caption, style, x, y,
                                                 outer.width(), outer.height(), owner);
    if (!box) return 0;
    system.setWindowLongPtr(box, GWL_USERDATA, reinterpret_cast<std::intptr_t>(&state));
    const bool ownerWasEnabled = owner && !system.enableWindow(owner, false);
    system.showWindow(box, SW_SHOW);
    system.setForegroundWindow(box);
    system.setFocus(box);
    while (!state.answered && system.isWindow(box)) {
        Message message;
        const int got = system.getMessage(message);
        if (got <= 0) {
            // A quit is the application's: leave it for the loop outside.
            if (got == 0) system.postQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        system.translateMessage(message);
        system.dispatchMessage(message);
    }
    if (ownerWasEnabled) system.enableWindow(owner, true);
    if (system.isWindow(box)) {
        system.setWindowLongPtr(box, GWL_USERDATA, 0);
        system.destroyWindow(box);
    }
    return IDOK;
}

}  // namespace win

#include "platform/win/NonClientPainter.h"

#include "platform/draw/DrawFont.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/FrameLayout.h"
#include "platform/win/FrameTracker.h"
#include "platform/win/Mdi.h"
#include "platform/win/MenuPainter.h"
#include "platform/win/MenuTable.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/Styles.h"
#include "platform/win/TargetPainter.h"
#include "platform/win/WindowSystem.h"

namespace win {

namespace {

constexpr int captionTextIndent = 4;

void paintBorder(TargetPainter& painter, const NativeWindow& window, const FrameLayout& layout, const Rect& all) {
    const int border = layout.getBorder();
    if (border <= 0) return;
    if ((window.style & WS_BORDER) && !(window.style & (WS_THICKFRAME | WS_DLGFRAME)) &&
        !(window.exStyle & WS_EX_DLGMODALFRAME)) {
        painter.frame(all, COLOR_WINDOWFRAME);
        return;
    }
    const int fill = window.captionActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER;
    painter.fill(Rect { all.left, all.top, all.right, all.top + border }, fill);
    painter.fill(Rect { all.left, all.bottom - border, all.right, all.bottom }, fill);
    painter.fill(Rect { all.left, all.top, all.left + border, all.bottom }, fill);
    painter.fill(Rect { all.right - border, all.top, all.right, all.bottom }, fill);
    painter.edge(all, true);
}

void paintCaption(TargetPainter& painter, const NativeWindow& window, const FrameLayout& layout,
                  const WindowSystem& system) {
    const Rect& caption = layout.getCaption();
    if (caption.isEmpty()) return;
    const bool active = window.captionActive;
    painter.fill(caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const Rect* buttons[] = { &layout.getMinimizeButton(), &layout.getMaximizeButton(), &layout.getCloseButton() };
    int textRight = caption.right;
    for (const Rect* button : buttons) {
        if (!button->isEmpty()) textRight = std::min(textRight, button->left);
    }
    DrawContext& context = painter.get();
    DrawFont* previous = context.selectFont(TargetPainter::boldSystemFont());
    context.selectClipRect(Rect { caption.left, caption.top, textRight - 2, caption.bottom });
    context.setTextColor(TargetPainter::systemColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const int top = caption.top + (caption.height() - context.getTextMetrics().height) / 2;
    context.textOut(caption.left + captionTextIndent, top, window.title.c_str(), static_cast<int>(window.title.size()));
    context.selectClipRegion(nullptr);
    context.selectFont(previous);
    const int pressed = system.getPressedFrameButton(window.handle);
    const bool minimized = (window.style & WS_MINIMIZE) != 0;
    const bool maximized = (window.style & WS_MAXIMIZE) != 0;
    if (!layout.getCloseButton().isEmpty()) {
        NonClientPainter::paintButton(painter, layout.getCloseButton(), NonClientPainter::Button::close,
                                      pressed == HTCLOSE);
    }
    if (!layout.getMaximizeButton().isEmpty()) {
        // A minimised window restores from the minimise place and maximises from the maximise place.
        NonClientPainter::paintButton(painter, layout.getMaximizeButton(),
                                      maximized ? NonClientPainter::Button::restore
                                                : NonClientPainter::Button::maximize,
                                      pressed == HTMAXBUTTON, (window.style & WS_MAXIMIZEBOX) != 0);
        NonClientPainter::paintButton(painter, layout.getMinimizeButton(),
                                      minimized ? NonClientPainter::Button::restore
                                                : NonClientPainter::Button::minimize,
                                      pressed == HTMINBUTTON, (window.style & WS_MINIMIZEBOX) != 0);
    }
}

void paintMenuBar(TargetPainter& painter, const NativeWindow& window, const FrameLayout& layout, WindowSystem& system) {
    const Rect& strip = layout.getMenuBar();
    const NativeMenu* menu = system.getMenus().find(window.menu);
    if (strip.isEmpty()) return;
    if (menu == nullptr) {
        painter.fill(strip, COLOR_MENU);
        return;
    }
    MenuPainter::paintBar(painter, *menu, strip);
    Rect buttons[3];
    if (Mdi::getBarButtons(system, window.handle, strip, buttons)) {
        const int pressed = system.getPressedFrameButton(window.handle);
        const NonClientPainter::Button glyphs[] = { NonClientPainter::Button::minimize,
                                                    NonClientPainter::Button::restore,
                                                    NonClientPainter::Button::close };
        for (int i = 0; i < 3; ++i) {
            NonClientPainter::paintButton(painter, buttons[i], glyphs[i], pressed == FrameTracker::barButtonBase + i);
        }
    }
}

}  // namespace

void NonClientPainter::paint(WindowSystem& system, WindowHandle handle) {
    const NativeWindow* window = system.find(handle);
    DrawTarget target;
    if (window == nullptr || !system.getWindowDrawTarget(handle, target) || target.clip.isEmpty()) return;
    const FrameLayout layout = system.layoutOf(*window);
    TargetPainter painter(target);
    if (!painter.isValid()) return;
    const Rect all { 0, 0, window->rect.width(), window->rect.height() };
    paintBorder(painter, *window, layout, all);
    paintCaption(painter, *window, layout, system);
    paintMenuBar(painter, *window, layout, system);
    const Rect& inner = layout.getInner();
    if (!inner.isEmpty() && (window->exStyle & WS_EX_CLIENTEDGE)) painter.edge(inner, false);
    if (!layout.getVerticalScroll().isEmpty()) painter.fill(layout.getVerticalScroll(), COLOR_SCROLLBAR);
    if (!layout.getHorizontalScroll().isEmpty()) painter.fill(layout.getHorizontalScroll(), COLOR_SCROLLBAR);
    if (!layout.getVerticalScroll().isEmpty() && !layout.getHorizontalScroll().isEmpty()) {
        painter.fill(Rect { layout.getVerticalScroll().left, layout.getHorizontalScroll().top,
                            layout.getVerticalScroll().right, layout.getHorizontalScroll().bottom },
                     COLOR_BTNFACE);
    }
    system.presentFrame(handle, target.clip);
}

void NonClientPainter::paintCaptionStrip(TargetPainter& painter, const Rect& rect, const std::string& title,
                                         bool active, bool withIcon, int textRight) {
    painter.fill(rect, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    if (title.empty()) return;
    DrawContext& context = painter.get();
    DrawFont* previous = context.selectFont(TargetPainter::boldSystemFont());
    const int left = rect.left + captionTextIndent + (withIcon ? rect.height() : 0);
    context.selectClipRect(Rect { left, rect.top, std::max(left, textRight - 2), rect.bottom });
    context.setTextColor(TargetPainter::systemColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const int top = rect.top + (rect.height() - context.getTextMetrics().height) / 2;
    context.textOut(left, top, title.c_str(), static_cast<int>(title.size()));
    context.selectClipRegion(nullptr);
    context.selectFont(previous);
}

void NonClientPainter::paintButton(TargetPainter& painter, const Rect& rect, Button button, bool pressed,
                                   bool enabled) {
    painter.fill(rect, COLOR_BTNFACE);
    painter.edge(rect, !pressed);
    const int shift = pressed ? 1 : 0;
    const int color = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
    const int cx = rect.left + rect.width() / 2 + shift;
    const int cy = rect.top + rect.height() / 2 + shift;
    switch (button) {
    case Button::close:
        for (int d = -3; d <= 3; ++d) {
            painter.fill(Rect { cx + d - 1, cy + d, cx + d + 1, cy + d + 1 }, color);
            painter.fill(Rect { cx - d - 1, cy + d, cx - d + 1, cy + d + 1 }, color);
        }
        break;
    case Button::maximize:
        painter.frame(Rect { cx - 4, cy - 4, cx + 5, cy + 4 }, color);
        painter.fill(Rect { cx - 4, cy - 3, cx + 5, cy - 2 }, color);
        break;
    case Button::restore:
        painter.frame(Rect { cx - 2, cy - 5, cx + 5, cy + 1 }, color);
        painter.fill(Rect { cx - 4, cy - 2, cx + 3, cy + 4 }, COLOR_BTNFACE);
        painter.frame(Rect { cx - 4, cy - 2, cx + 3, cy + 4 }, color);
        painter.fill(Rect { cx - 4, cy - 1, cx + 3, cy }, color);
        break;
    case Button::minimize: painter.fill(Rect { cx - 4, cy + 2, cx + 2, cy + 4 }, color); break;
    case Button::help:
        // A question mark: the hook, the stem and the dot.
        painter.fill(Rect { cx - 2, cy - 4, cx + 2, cy - 3 }, color);
        painter.fill(Rect { cx - 3, cy - 3, cx - 1, cy - 2 }, color);
        painter.fill(Rect { cx + 1, cy - 3, cx + 3, cy - 1 }, color);
        painter.fill(Rect { cx, cy - 1, cx + 2, cy }, color);
        painter.fill(Rect { cx - 1, cy, cx + 1, cy + 1 }, color);
        painter.fill(Rect { cx - 1, cy + 2, cx + 1, cy + 4 }, color);
        break;
    }
}

}  // namespace win

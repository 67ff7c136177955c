#include "platform/win/MenuPainter.h"

#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawPen.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/MenuTable.h"
#include "platform/win/Metrics.h"
#include "platform/win/TargetPainter.h"

#include <string>

namespace win {

namespace {

enum ArrowDirection : int { arrowRight, arrowUp, arrowDown };

int textTop(TargetPainter& painter, const Rect& rect) {
    return rect.top + (rect.height() - painter.get().getTextMetrics().height) / 2;
}

// A greyed text is etched: a light copy one pixel down and right under the grey one.
void paintText(TargetPainter& painter, int x, int y, const std::string& text, bool enabled, int colorIndex) {
    if (!enabled) {
        painter.mnemonicText(x + 1, y + 1, text, COLOR_BTNHIGHLIGHT);
        colorIndex = COLOR_GRAYTEXT;
    }
    painter.mnemonicText(x, y, text, colorIndex);
}

}  // namespace

void MenuPainter::paintBar(TargetPainter& painter, const NativeMenu& menu, const Rect& strip) {
    painter.fill(strip, COLOR_MENU);
    const std::vector<Rect> rects = MenuLayout::layoutBar(menu, strip.height());
    for (std::size_t i = 0; i < menu.entries.size(); ++i) {
        const MenuEntry& entry = menu.entries[i];
        if (entry.isSeparator()) continue;
        const Rect rect = rects[i].offsetBy(strip.left, strip.top);
        if (rect.left >= strip.right) break;
        if (static_cast<int>(i) == menu.hotIndex) {
            // Pressed while its popup is open, raised while chosen by keyboard.
            const int topLeft = menu.hotPressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
            const int bottomRight = menu.hotPressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
            painter.line(rect.left, rect.bottom - 1, rect.left, rect.top, topLeft);
            painter.line(rect.left, rect.top, rect.right, rect.top, topLeft);
            painter.line(rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, bottomRight);
            painter.line(rect.right - 1, rect.bottom - 1, rect.right - 1, rect.top, bottomRight);
        }
        std::string label;
        std::string shortcut;
        MenuLayout::splitText(entry.text, label, shortcut);
        const int shift = static_cast<int>(i) == menu.hotIndex && menu.hotPressed ? 1 : 0;
        paintText(painter, rect.left + MenuLayout::barItemPadding + shift, textTop(painter, rect) + shift, label,
                  entry.isEnabled(), COLOR_MENUTEXT);
    }
}

int MenuPainter::entryOffset(const PopupState& state) {
    return state.scrollable ? MenuLayout::scrollArrowHeight - MenuLayout::popupBorder - state.scroll : 0;
}

Rect MenuPainter::entryArea(const PopupState& state) {
    Rect area { 0, 0, state.size.x, state.size.y };
    if (state.scrollable) {
        area.top += MenuLayout::scrollArrowHeight;
        area.bottom -= MenuLayout::scrollArrowHeight;
    }
    return area;
}

void MenuPainter::paintPopup(TargetPainter& painter, const NativeMenu& menu, const MenuLayout::Popup& layout,
                             const PopupState& state) {
    const Rect all { 0, 0, state.size.x, state.size.y };
    painter.fill(all, COLOR_MENU);
    const Rect area = entryArea(state);
    DrawContext& context = painter.get();
    const Rect inner { MenuLayout::popupBorder, state.scrollable ? area.top : MenuLayout::popupBorder,
                       state.size.x - MenuLayout::popupBorder,
                       state.scrollable ? area.bottom : state.size.y - MenuLayout::popupBorder };
    context.selectClipRect(inner);
    const int dy = entryOffset(state);
    for (std::size_t i = 0; i < menu.entries.size(); ++i) {
        const Rect rect = layout.items[i].offsetBy(0, dy);
        if (rect.bottom <= inner.top || rect.top >= inner.bottom) continue;
        paintEntry(painter, menu, layout, static_cast<int>(i), rect, static_cast<int>(i) == state.selected);
    }
    context.selectClipRegion(nullptr);
    for (std::size_t c = 1; c < layout.columns.size(); ++c) {
        const int x = layout.columns[c].left - MenuLayout::columnGap;
        painter.line(x, inner.top, x, inner.bottom, COLOR_BTNSHADOW);
    }
    if (state.scrollable) {
        const int middle = state.size.x / 2;
        paintArrow(painter, middle, MenuLayout::scrollArrowHeight / 2,
                   state.scroll > 0 ? COLOR_MENUTEXT : COLOR_GRAYTEXT, arrowUp);
        const int contentBottom = layout.size.y - 2 * MenuLayout::popupBorder;
        const bool more = state.scroll + area.height() < contentBottom;
        paintArrow(painter, middle, state.size.y - MenuLayout::scrollArrowHeight / 2,
                   more ? COLOR_MENUTEXT : COLOR_GRAYTEXT, arrowDown);
    }
    painter.edge(all, true);
}

void MenuPainter::paintEntry(TargetPainter& painter, const NativeMenu& menu, const MenuLayout::Popup& layout, int index,
                             const Rect& rect, bool selected) {
    const MenuEntry& entry = menu.entries[static_cast<std::size_t>(index)];
    if (entry.isSeparator()) {
        const int y = rect.top + rect.height() / 2 - 1;
        painter.line(rect.left + 1, y, rect.right - 1, y, COLOR_BTNSHADOW);
        painter.line(rect.left + 1, y + 1, rect.right - 1, y + 1, COLOR_BTNHIGHLIGHT);
        return;
    }
    if (selected) painter.fill(rect, COLOR_HIGHLIGHT);
    const int textColor = selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    const bool enabled = entry.isEnabled();
    // A selected greyed entry shows plain grey text on the highlight.
    const auto text = [&](int x, int y, const std::string& shown) {
        if (selected && !enabled) {
            painter.mnemonicText(x, y, shown, COLOR_GRAYTEXT);
        } else {
            paintText(painter, x, y, shown, enabled, textColor);
        }
    };
    const Rect check { rect.left, rect.top, rect.left + MenuLayout::checkColumn, rect.bottom };
    if (entry.bitmap != nullptr) {
        const int width = std::min(entry.bitmap->getWidth(), check.width());
        const int height = std::min(entry.bitmap->getHeight(), check.height());
        const Rect place = Rect::ofSize(check.left + (check.width() - width) / 2,
                                        check.top + (check.height() - height) / 2, width, height);
        painter.get().alphaBlt(place, entry.bitmap, Rect { 0, 0, width, height });
    } else if (entry.flags & MF_CHECKED) {
        paintCheck(painter, check, enabled ? textColor : COLOR_GRAYTEXT);
    }
    std::string label;
    std::string shortcut;
    MenuLayout::splitText(entry.text, label, shortcut);
    DrawFont* previous = nullptr;
    if (entry.flags & MF_DEFAULT) previous = painter.get().selectFont(TargetPainter::boldSystemFont());
    const int y = textTop(painter, rect);
    text(rect.left + MenuLayout::checkColumn + MenuLayout::textMargin, y, label);
    if (!shortcut.empty()) {
        const int column = layout.columnOf[static_cast<std::size_t>(index)];
        const int x = rect.left + layout.columns[static_cast<std::size_t>(column)].shortcutX;
        text(x, y, shortcut);
    }
    if (previous != nullptr) painter.get().selectFont(previous);
    if (entry.subMenu) {
        paintArrow(painter, rect.right - MenuLayout::arrowColumn / 2 - 2, rect.top + rect.height() / 2,
                   enabled ? textColor : COLOR_GRAYTEXT, arrowRight);
    }
}

void MenuPainter::paintCheck(TargetPainter& painter, const Rect& box, int colorIndex) {
    const int x = box.left + box.width() / 2 - 3;
    const int y = box.top + box.height() / 2 - 1;
    // A tick three pixels thick: down to the right, then up.
    for (int row = 0; row < 3; ++row) {
        painter.line(x, y + row, x + 2, y + 2 + row, colorIndex);
        painter.line(x + 2, y + 2 + row, x + 7, y - 3 + row, colorIndex);
    }
}

void MenuPainter::paintArrow(TargetPainter& painter, int x, int centerY, int colorIndex, int direction) {
    constexpr int half = 3;
    for (int step = 0; step <= half; ++step) {
        switch (direction) {
        case arrowRight:
            painter.line(x - half + step, centerY - half + step, x - half + step, centerY + half - step + 1,
                         colorIndex);
            break;
        case arrowUp:
            painter.line(x - step, centerY - half / 2 + step, x + step + 1, centerY - half / 2 + step, colorIndex);
            break;
        default:
            painter.line(x - step, centerY + half / 2 - step, x + step + 1, centerY + half / 2 - step, colorIndex);
            break;
        }
    }
}

}  // namespace win

#include "platform/win/MenuLayout.h"

#include "platform/win/MenuFlags.h"
#include "platform/win/MenuTable.h"
#include "platform/win/Metrics.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/TargetPainter.h"

#include <algorithm>

namespace win {

namespace {

int metric(int index) {
    static const std::vector<Monitor> noMonitors;
    return SystemMetrics::get(index, noMonitors);
}

}  // namespace

int MenuLayout::itemHeight() {
    return metric(SM_CYMENU);
}

int MenuLayout::separatorHeight() {
    return metric(SM_CYMENU) / 2;
}

void MenuLayout::splitText(const std::string& text, std::string& label, std::string& shortcut) {
    const std::size_t tab = text.find('\t');
    label = text.substr(0, tab);
    shortcut = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

std::vector<Rect> MenuLayout::layoutBar(const NativeMenu& menu, int stripHeight) {
    std::vector<Rect> rects;
    int x = 0;
    for (const MenuEntry& entry : menu.entries) {
        if (entry.isSeparator()) {
            rects.push_back(Rect { x, 0, x, stripHeight });
            continue;
        }
        std::string label;
        std::string shortcut;
        splitText(entry.text, label, shortcut);
        const int width = TargetPainter::textWidth(label) + 2 * barItemPadding;
        rects.push_back(Rect { x, 0, x + width, stripHeight });
        x += width;
    }
    return rects;
}

MenuLayout::Popup MenuLayout::layoutPopup(const NativeMenu& menu) {
    Popup popup;
    struct Measure {
        int label { 0 };
        int shortcut { 0 };
        bool arrow { false };
    };
    std::vector<Measure> measures;
    std::vector<std::vector<int>> columns(1);
    for (std::size_t i = 0; i < menu.entries.size(); ++i) {
        const MenuEntry& entry = menu.entries[i];
        if (i > 0 && (entry.flags & (MF_MENUBARBREAK | MF_MENUBREAK))) columns.emplace_back();
        columns.back().push_back(static_cast<int>(i));
        Measure measure;
        if (!entry.isSeparator()) {
            std::string label;
            std::string shortcut;
            splitText(entry.text, label, shortcut);
            measure.label = TargetPainter::textWidth(label);
            measure.shortcut = shortcut.empty() ? 0 : TargetPainter::textWidth(shortcut);
            measure.arrow = static_cast<bool>(entry.subMenu);
        }
        measures.push_back(measure);
    }
    popup.items.resize(menu.entries.size());
    popup.columnOf.resize(menu.entries.size());
    int x = popupBorder;
    int height = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        int labelWidth = 0;
        int shortcutWidth = 0;
        for (int index : columns[c]) {
            labelWidth = std::max(labelWidth, measures[static_cast<std::size_t>(index)].label);
            shortcutWidth = std::max(shortcutWidth, measures[static_cast<std::size_t>(index)].shortcut);
        }
        Column column;
        column.left = x;
        column.shortcutX = checkColumn + labelWidth + shortcutGap;
        column.width = checkColumn + labelWidth + (shortcutWidth > 0 ? shortcutGap + shortcutWidth : 0) + arrowColumn;
        int y = popupBorder;
        for (int index : columns[c]) {
            const MenuEntry& entry = menu.entries[static_cast<std::size_t>(index)];
            const int h = entry.isSeparator() ? separatorHeight() : itemHeight();
            popup.items[static_cast<std::size_t>(index)] = Rect { x, y, x + column.width, y + h };
            popup.columnOf[static_cast<std::size_t>(index)] = static_cast<int>(c);
            y += h;
        }
        height = std::max(height, y - popupBorder);
        popup.columns.push_back(column);
        x += column.width + (c + 1 < columns.size() ? columnGap : 0);
    }
    popup.size = Point { x + popupBorder, height + 2 * popupBorder };
    return popup;
}

}  // namespace win

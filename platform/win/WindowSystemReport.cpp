#include "platform/win/WindowSystem.h"

#include "platform/win/FrameLayout.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/MenuTable.h"
#include "platform/win/NativeWindow.h"
#include "platform/win/ProbeText.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"

namespace win {

namespace {

// Deeper than any menu the program builds: a menu reached again below itself ends there.
constexpr int maximumMenuDepth { 32 };

void appendRect(std::string& line, const Rect& rect) {
    line += std::to_string(rect.left) + ',' + std::to_string(rect.top) + ',' + std::to_string(rect.right) + ',' +
            std::to_string(rect.bottom);
}

}  // namespace

std::string WindowSystem::describeWindows() const {
    std::string report;
    const auto describe = [&](const auto& self, WindowHandle handle) -> void {
        const NativeWindow* window = find(handle);
        if (window == nullptr) return;
        std::string flags;
        if (tree.isShown(handle)) flags += 's';
        if (!(window->style & WS_DISABLED)) flags += 'e';
        if (window->captionActive) flags += 'a';
        if (!window->update.isEmpty() || window->framePending) flags += 'p';
        if (handle == focusManager.getActive()) flags += 'A';
        if (handle == focusManager.getFocus()) flags += 'f';
        const Rect screen = tree.getScreenRect(handle);
        report += "window\t" + std::to_string(handle.id) + '\t' + std::to_string(window->parent.id) + '\t' +
                  std::to_string(window->owner.id) + '\t' +
                  probeText(window->windowClass ? window->windowClass->name : "") + '\t' + flags + '\t';
        appendRect(report, screen);
        report += '\t';
        const Rect caption = layoutOf(*window).getCaption();
        if (!caption.isEmpty())
            appendRect(report, Rect { screen.left + caption.left, screen.top + caption.top, screen.left + caption.right,
                                      screen.top + caption.bottom });
        report += '\t' + probeText(window->title) + '\n';
        for (auto child = window->children.rbegin(); child != window->children.rend(); ++child) self(self, *child);
    };
    for (auto top = tree.getTopLevels().rbegin(); top != tree.getTopLevels().rend(); ++top) describe(describe, *top);
    return report;
}

std::string WindowSystem::describeMenu(MenuHandle menu) const {
    std::string report;
    const auto describe = [&](const auto& self, MenuHandle shown, int depth) -> void {
        const NativeMenu* native = menus.find(shown);
        // A menu that holds itself further down is told once.
        if (native == nullptr || depth > maximumMenuDepth) return;
        for (const MenuEntry& entry : native->entries) {
            std::string kinds;
            if (entry.flags & MF_POPUP) kinds += 'p';
            if (entry.isSeparator()) kinds += 's';
            if (!entry.isEnabled()) kinds += 'g';
            if (entry.flags & MF_CHECKED) kinds += 'c';
            report += "entry\t" + std::to_string(depth) + '\t' + kinds + '\t' + probeText(entry.text) + '\n';
            if (entry.flags & MF_POPUP) self(self, entry.subMenu, depth + 1);
        }
    };
    describe(describe, menu, 1);
    return report;
}

}  // namespace win

#include "platform/win/WindowSystem.h"

#include "platform/win/FrameLayout.h"
#include "platform/win/MenuLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"

namespace win {

bool WindowSystem::setMenu(WindowHandle window, MenuHandle menu) {
    NativeWindow* w = find(window);
    if (w == nullptr || (w->style & WS_CHILD) || (menu && !menus.isMenu(menu))) {
        return false;
    }
    if (NativeMenu* old = menus.find(w->menu); old != nullptr && old->window == window) {
        old->window = WindowHandle {};
        old->hotIndex = -1;
    }
    w->menu = menu;
    if (NativeMenu* bar = menus.find(menu)) {
        bar->window = window;
    }
    if (w->hasMenu != static_cast<bool>(menu)) {
        return setWindowHasMenu(window, static_cast<bool>(menu));
    }
    return drawMenuBar(window);
}

MenuHandle WindowSystem::getMenu(WindowHandle window) const {
    const NativeWindow* w = find(window);
    return w == nullptr || !menus.isMenu(w->menu) ? MenuHandle {} : w->menu;
}

bool WindowSystem::drawMenuBar(WindowHandle window) {
    NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    if (!w->hasMenu || !tree.isShown(window)) {
        return true;
    }
    w->framePending = false;
    sendMessage(window, WM_NCPAINT, 1, 0);
    return true;
}

Rect WindowSystem::getMenuBarRect(WindowHandle window) const {
    const NativeWindow* w = find(window);
    return w == nullptr ? Rect {} : layoutOf(*w).getMenuBar();
}

std::uintptr_t WindowSystem::trackPopupMenu(MenuHandle menu, std::uint32_t flags, Point screenPoint,
                                            WindowHandle owner) {
    return onGuiThread() ? MenuLoop::trackPopup(*this, menu, flags, screenPoint, owner) : 0;
}

bool WindowSystem::endMenu() {
    return onGuiThread() && MenuLoop::endRunning();
}

}  // namespace win

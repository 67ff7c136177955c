#include "platform/win/MenuLoop.h"

#include "platform/win/Commands.h"
#include "platform/win/Controls.h"
#include "platform/win/Keys.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/MenuPainter.h"
#include "platform/win/MenuTable.h"
#include "platform/win/Messages.h"
#include "platform/win/PaintStruct.h"
#include "platform/win/Styles.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/TargetPainter.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <cwctype>

namespace win {

namespace {

MenuLoop* running = nullptr;

bool isMouseMessage(std::uint32_t message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

bool isKeyMessage(std::uint32_t message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// Client and non-client mouse messages as one set of kinds.
std::uint32_t clientMouseMessage(std::uint32_t message) {
    if (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK) return message + (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
    return message;
}

bool isPress(std::uint32_t message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: return true;
    default: return false;
    }
}

bool isRelease(std::uint32_t message) {
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

char32_t foldCase(char32_t c) {
    return static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
}

}  // namespace

char32_t MenuLoop::mnemonicOf(const std::string& text) {
    int underlined = -1;
    const std::string shown = TargetPainter::shownText(text, underlined);
    if (underlined < 0) return 0;
    const auto byte = static_cast<unsigned char>(shown[static_cast<std::size_t>(underlined)]);
    if (byte < 0x80) return foldCase(byte);
    // A letter beyond ASCII: decode its UTF-8 sequence.
    int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    char32_t value = byte & (0x7F >> length);
    for (int i = 1; i < length && underlined + i < static_cast<int>(shown.size()); ++i) {
        value = (value << 6) | (static_cast<unsigned char>(shown[static_cast<std::size_t>(underlined + i)]) & 0x3F);
    }
    return foldCase(value);
}

bool MenuLoop::isRunning() {
    return running != nullptr;
}

MenuHandle MenuLoop::trackedMenu() {
    if (running == nullptr) return {};
    if (!running->popupOnly) return running->barMenu;
    return running->levels.empty() ? MenuHandle {} : running->levels.front().menu;
}

bool MenuLoop::endRunning() {
    if (running == nullptr) return false;
    running->cancel();
    return true;
}

// The loop is the running one from the start: popups it opens before its
// first message paint through it.
MenuLoop::MenuLoop(WindowSystem& system, WindowHandle owner) : system(system), owner(owner) {
    running = this;
}

MenuLoop::~MenuLoop() {
    if (running == this) running = nullptr;
}

// ---- Entry points ----------------------------------------------------------------------

std::uintptr_t MenuLoop::trackBar(WindowSystem& system, WindowHandle window, int start, bool openPopup,
                                  bool byKeyboard) {
    const MenuHandle bar = system.getMenu(window);
    if (running != nullptr || !bar || system.getMenus().getMenuItemCount(bar) <= 0) return 0;
    MenuLoop loop(system, window);
    loop.barWindow = window;
    loop.barMenu = bar;
    loop.system.sendMessage(window, WM_ENTERMENULOOP, 0, 0);
    loop.system.sendMessage(window, WM_INITMENU, static_cast<WParam>(bar.id), 0);
    if (!loop.system.isWindow(window)) return 0;
    loop.setBarHot(std::max(start, 0), openPopup);
    if (openPopup) loop.openBarPopup(byKeyboard);
    return loop.run();
}

std::uintptr_t MenuLoop::trackBarKey(WindowSystem& system, WindowHandle window, char32_t mnemonic) {
    const NativeMenu* bar = system.getMenus().find(system.getMenu(window));
    if (bar == nullptr) return 0;
    if (mnemonic == 0) return trackBar(system, window, 0, false, true);
    for (std::size_t i = 0; i < bar->entries.size(); ++i) {
        if (mnemonicOf(bar->entries[i].text) == foldCase(mnemonic)) {
            return trackBar(system, window, static_cast<int>(i), true, true);
        }
    }
    return 0;
}

std::uintptr_t MenuLoop::trackPopup(WindowSystem& system, MenuHandle menu, std::uint32_t flags, Point point,
                                    WindowHandle owner) {
    if (running != nullptr || !system.getMenus().isMenu(menu) || !system.isWindow(owner)) return 0;
    MenuLoop loop(system, owner);
    loop.popupOnly = true;
    loop.popupFlags = flags;
    if (!(flags & TPM_NONOTIFY)) loop.system.sendMessage(owner, WM_ENTERMENULOOP, 1, 0);
    if (!loop.system.isWindow(owner)) return 0;
    loop.openPopupAt(menu, point, flags);
    if (loop.levels.empty()) loop.done = true;
    return loop.run();
}

std::uintptr_t MenuLoop::run() {
    const WindowHandle previousCapture = system.getCapture();
    system.setCapture(owner);
    const bool wasActive = system.isApplicationActive();
    while (!done) {
        if (!system.isWindow(owner) || !system.isWindowEnabled(owner)) {
            cancel();
            break;
        }
        Message message;
        const int got = system.getMessage(message);
        if (got <= 0) {
            // The quit belongs to the loop outside.
            if (got == 0) system.postQuitMessage(static_cast<int>(message.wParam));
            cancel();
            break;
        }
        if (isMouseMessage(message.message)) {
            handleMouse(message);
        } else if (isKeyMessage(message.message)) {
            handleKey(message);
        } else if (message.message == WM_TIMER && message.wParam == scrollTimerId &&
                   std::any_of(levels.begin(), levels.end(),
                               [&](const Level& l) { return l.window == message.window; })) {
            for (std::size_t depth = 0; depth < levels.size(); ++depth) {
                if (levels[depth].window == message.window && levels[depth].scrollDirection != 0) {
                    scrollLevel(static_cast<int>(depth), levels[depth].scrollDirection * MenuLayout::itemHeight());
                }
            }
        } else {
            system.dispatchMessage(message);
        }
        if (wasActive && !system.isApplicationActive()) cancel();
    }
    closeLevelsFrom(0);
    if (barWindow) setBarHot(-1, false);
    if (system.getCapture() == owner) system.releaseCapture();
    if (previousCapture && system.isWindow(previousCapture)) system.setCapture(previousCapture);
    running = nullptr;
    const bool notify = !popupOnly || !(popupFlags & TPM_NONOTIFY);
    if (notify && system.isWindow(owner)) {
        system.sendMessage(owner, WM_MENUSELECT, makeWParam(0, static_cast<int>(menuClosedFlags)), 0);
        system.sendMessage(owner, WM_EXITMENULOOP, popupOnly ? 1 : 0, 0);
    }
    if (!chosen) return 0;
    if (!(popupOnly && (popupFlags & TPM_RETURNCMD))) {
        system.postMessage(owner, WM_COMMAND, makeWParam(static_cast<int>(result), 0), 0);
    }
    return result;
}

void MenuLoop::cancel() {
    done = true;
    chosen = false;
}

// ---- The bar ---------------------------------------------------------------------------

int MenuLoop::barEntryCount() const {
    return system.getMenus().getMenuItemCount(barMenu);
}

bool MenuLoop::barEntryEnabled(int index) const {
    const NativeMenu* bar = system.getMenus().find(barMenu);
    return bar != nullptr && index >= 0 && index < static_cast<int>(bar->entries.size()) &&
           bar->entries[static_cast<std::size_t>(index)].isEnabled();
}

std::vector<Rect> MenuLoop::barItemsOnScreen() const {
    const NativeMenu* bar = system.getMenus().find(barMenu);
    const Rect strip = system.getMenuBarRect(barWindow);
    Rect window;
    if (bar == nullptr || strip.isEmpty() || !system.getWindowRect(barWindow, window)) return {};
    std::vector<Rect> items = MenuLayout::layoutBar(*bar, strip.height());
    for (Rect& item : items) {
        item = item.offsetBy(window.left + strip.left, window.top + strip.top);
        item.right = std::min(item.right, window.left + strip.right);
    }
    return items;
}

void MenuLoop::setBarHot(int index, bool pressed) {
    NativeMenu* bar = system.getMenus().find(barMenu);
    if (bar == nullptr) return;
    if (index >= static_cast<int>(bar->entries.size())) index = -1;
    const bool changed = bar->hotIndex != index || bar->hotPressed != pressed;
    bar->hotIndex = index;
    bar->hotPressed = pressed && index >= 0;
    const bool newEntry = barHot != index;
    barHot = index;
    if (changed) system.drawMenuBar(barWindow);
    if (newEntry && index >= 0) {
        const MenuEntry& entry = bar->entries[static_cast<std::size_t>(index)];
        const std::uint32_t flags = std::uint32_t { MF_HILITE } | (entry.subMenu ? std::uint32_t { MF_POPUP } : 0u) |
                                    (buttonDown ? std::uint32_t { MF_MOUSESELECT } : 0u);
        const int item = entry.subMenu ? index : static_cast<int>(entry.id);
        system.sendMessage(owner, WM_MENUSELECT, makeWParam(item, static_cast<int>(flags)),
                           static_cast<LParam>(barMenu.id));
    }
}

void MenuLoop::openBarPopup(bool selectFirst) {
    closeLevelsFrom(0);
    const NativeMenu* bar = system.getMenus().find(barMenu);
    if (bar == nullptr || barHot < 0 || !barEntryEnabled(barHot)) return;
    const MenuHandle popup = bar->entries[static_cast<std::size_t>(barHot)].subMenu;
    const std::vector<Rect> items = barItemsOnScreen();
    if (!popup || barHot >= static_cast<int>(items.size())) return;
    setBarHot(barHot, true);
    openLevel(popup, items[static_cast<std::size_t>(barHot)], false, selectFirst);
}

// ---- Popups ----------------------------------------------------------------------------

Rect MenuLoop::workAreaAt(Point point) const {
    const std::vector<Monitor>& monitors = system.getMonitors();
    for (const Monitor& monitor : monitors) {
        if (monitor.rect.contains(point)) return monitor.workRect;
    }
    return SystemMetrics::getPrimary(monitors).workRect;
}

bool MenuLoop::createLevelWindow(Level& level, Rect rect) {
    const Rect work = workAreaAt(rect.topLeft());
    if (rect.height() > work.height()) {
        level.scrollable = true;
        rect.top = work.top;
        rect.bottom = work.bottom;
    }
    level.screenRect = rect;
    const WindowHandle root = system.getAncestor(owner, GA_ROOT);
    level.window = system.createWindow(WS_EX_TOPMOST | WS_EX_NOACTIVATE, menuClassName, "", WS_POPUP, rect.left,
                                       rect.top, rect.width(), rect.height(), root);
    return static_cast<bool>(level.window);
}

// Below (or above) a bar entry, or beside a popup entry, inside the work area.
bool MenuLoop::openLevel(MenuHandle menu, const Rect& anchor, bool besideAnchor, bool selectFirst) {
    const NativeMenu* native = system.getMenus().find(menu);
    if (native == nullptr || native->entries.empty()) return false;
    Level level;
    level.menu = menu;
    level.layout = MenuLayout::layoutPopup(*native);
    const Point size = level.layout.size;
    const Rect work = workAreaAt(anchor.topLeft());
    Point place;
    if (besideAnchor) {
        place = Point { anchor.right - MenuLayout::popupBorder, anchor.top - MenuLayout::popupBorder };
        if (place.x + size.x > work.right) place.x = anchor.left - size.x + MenuLayout::popupBorder;
        if (place.y + size.y > work.bottom) place.y = work.bottom - size.y;
    } else {
        place = Point { anchor.left, anchor.bottom };
        if (place.y + size.y > work.bottom && anchor.top - size.y >= work.top) place.y = anchor.top - size.y;
        if (place.x + size.x > work.right) place.x = work.right - size.x;
    }
    place.x = std::max(place.x, work.left);
    place.y = std::max(place.y, work.top);
    if (!createLevelWindow(level, Rect::ofSize(place.x, place.y, size.x, size.y))) return false;
    const WindowHandle window = level.window;
    levels.push_back(std::move(level));
    if (selectFirst) moveSelection(static_cast<int>(levels.size()) - 1, 1);
    system.showWindow(window, SW_SHOWNA);
    system.updateWindow(window);
    return true;
}

void MenuLoop::openPopupAt(MenuHandle menu, Point point, std::uint32_t flags) {
    const NativeMenu* native = system.getMenus().find(menu);
    if (native == nullptr || native->entries.empty()) return;
    const Point size = MenuLayout::layoutPopup(*native).size;
    Point place = point;
    if (flags & TPM_RIGHTALIGN) place.x -= size.x;
    if (flags & TPM_CENTERALIGN) place.x -= size.x / 2;
    if (flags & TPM_BOTTOMALIGN) place.y -= size.y;
    if (flags & TPM_VCENTERALIGN) place.y -= size.y / 2;
    const Rect work = workAreaAt(point);
    // A popup that does not fit on one side of the point goes to the other.
    if (place.x + size.x > work.right) place.x = point.x - size.x;
    if (place.y + size.y > work.bottom) place.y = point.y - size.y;
    place.x = std::max(work.left, std::min(place.x, work.right - size.x));
    place.y = std::max(work.top, place.y);
    openLevel(menu, Rect::ofSize(place.x, place.y, 0, 0), false, false);
}

void MenuLoop::closeLevelsFrom(int depth) {
    while (static_cast<int>(levels.size()) > depth && !levels.empty()) {
        const WindowHandle window = levels.back().window;
        levels.pop_back();
        if (system.isWindow(window)) system.destroyWindow(window);
    }
    if (depth > 0 && depth <= static_cast<int>(levels.size())) {
        // The parent's entry is no longer the open one; it stays selected.
        system.invalidateRect(levels[static_cast<std::size_t>(depth - 1)].window, nullptr, true);
    }
}

int MenuLoop::entryCount(const Level& level) const {
    return system.getMenus().getMenuItemCount(level.menu);
}

bool MenuLoop::isSelectable(const Level& level, int index) const {
    const NativeMenu* native = system.getMenus().find(level.menu);
    return native != nullptr && index >= 0 && index < static_cast<int>(native->entries.size()) &&
           !native->entries[static_cast<std::size_t>(index)].isSeparator();
}

Rect MenuLoop::entryOnScreen(const Level& level, int index) const {
    MenuPainter::PopupState state;
    state.scroll = level.scroll;
    state.scrollable = level.scrollable;
    return level.layout.items[static_cast<std::size_t>(index)].offsetBy(
        level.screenRect.left, level.screenRect.top + MenuPainter::entryOffset(state));
}

void MenuLoop::notifySelection(int depth, int index, bool byMouse) {
    const Level& level = levels[static_cast<std::size_t>(depth)];
    const NativeMenu* native = system.getMenus().find(level.menu);
    if (native == nullptr || index < 0) return;
    const MenuEntry& entry = native->entries[static_cast<std::size_t>(index)];
    std::uint32_t flags = (entry.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | MF_HILITE;
    if (entry.subMenu) flags |= MF_POPUP;
    if (byMouse) flags |= MF_MOUSESELECT;
    const int item = entry.subMenu ? index : static_cast<int>(entry.id);
    if (!popupOnly || !(popupFlags & TPM_NONOTIFY)) {
        system.sendMessage(owner, WM_MENUSELECT, makeWParam(item, static_cast<int>(flags)),
                           static_cast<LParam>(level.menu.id));
    }
}

void MenuLoop::select(int depth, int index, bool byMouse) {
    if (depth < 0 || depth >= static_cast<int>(levels.size())) return;
    Level& level = levels[static_cast<std::size_t>(depth)];
    if (!isSelectable(level, index)) index = -1;
    if (level.selected == index) return;
    closeLevelsFrom(depth + 1);
    Level& current = levels[static_cast<std::size_t>(depth)];
    current.selected = index;
    ensureVisible(depth, index);
    system.invalidateRect(current.window, nullptr, true);
    system.updateWindow(current.window);
    notifySelection(depth, index, byMouse);
}

void MenuLoop::openSubmenuOf(int depth, bool selectFirst) {
    if (depth < 0 || depth >= static_cast<int>(levels.size())) return;
    const Level& level = levels[static_cast<std::size_t>(depth)];
    const NativeMenu* native = system.getMenus().find(level.menu);
    if (native == nullptr || level.selected < 0) return;
    const MenuEntry& entry = native->entries[static_cast<std::size_t>(level.selected)];
    if (!entry.subMenu || !entry.isEnabled()) return;
    if (static_cast<int>(levels.size()) > depth + 1 &&
        levels[static_cast<std::size_t>(depth + 1)].menu == entry.subMenu) {
        if (selectFirst) moveSelection(depth + 1, 1);
        return;
    }
    closeLevelsFrom(depth + 1);
    const Rect anchor =
        entryOnScreen(levels[static_cast<std::size_t>(depth)], levels[static_cast<std::size_t>(depth)].selected);
    openLevel(entry.subMenu, anchor, true, selectFirst);
}

void MenuLoop::moveSelection(int depth, int step) {
    const Level& level = levels[static_cast<std::size_t>(depth)];
    const int count = entryCount(level);
    if (count <= 0) return;
    int index = level.selected;
    for (int tries = 0; tries < count; ++tries) {
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (isSelectable(level, index)) {
            select(depth, index, false);
            return;
        }
    }
}

void MenuLoop::ensureVisible(int depth, int index) {
    Level& level = levels[static_cast<std::size_t>(depth)];
    if (!level.scrollable || index < 0) return;
    const int areaHeight = level.screenRect.height() - 2 * MenuLayout::scrollArrowHeight;
    const Rect& item = level.layout.items[static_cast<std::size_t>(index)];
    const int top = item.top - MenuLayout::popupBorder;
    const int bottom = item.bottom - MenuLayout::popupBorder;
    if (top < level.scroll) scrollLevel(depth, top - level.scroll);
    if (bottom > level.scroll + areaHeight) scrollLevel(depth, bottom - level.scroll - areaHeight);
}

void MenuLoop::scrollLevel(int depth, int pixels) {
    Level& level = levels[static_cast<std::size_t>(depth)];
    if (!level.scrollable) return;
    const int areaHeight = level.screenRect.height() - 2 * MenuLayout::scrollArrowHeight;
    const int content = level.layout.size.y - 2 * MenuLayout::popupBorder;
    const int scroll = std::clamp(level.scroll + pixels, 0, std::max(0, content - areaHeight));
    if (scroll == level.scroll) return;
    level.scroll = scroll;
    closeLevelsFrom(depth + 1);
    system.invalidateRect(levels[static_cast<std::size_t>(depth)].window, nullptr, true);
    system.updateWindow(levels[static_cast<std::size_t>(depth)].window);
}

void MenuLoop::choose(int depth, int index) {
    const Level& level = levels[static_cast<std::size_t>(depth)];
    const NativeMenu* native = system.getMenus().find(level.menu);
    if (native == nullptr || !isSelectable(level, index)) return;
    const MenuEntry& entry = native->entries[static_cast<std::size_t>(index)];
    if (entry.subMenu) {
        select(depth, index, false);
        openSubmenuOf(depth, true);
        return;
    }
    if (!entry.isEnabled()) return;
    result = entry.id;
    chosen = true;
    done = true;
}

// ---- Input -----------------------------------------------------------------------------

MenuLoop::Hit MenuLoop::hitTest(Point screen) const {
    Hit hit;
    for (int depth = static_cast<int>(levels.size()) - 1; depth >= 0; --depth) {
        const Level& level = levels[static_cast<std::size_t>(depth)];
        if (!level.screenRect.contains(screen)) continue;
        hit.level = depth;
        const int y = screen.y - level.screenRect.top;
        if (level.scrollable && y < MenuLayout::scrollArrowHeight) {
            hit.zone = Zone::scrollUp;
            return hit;
        }
        if (level.scrollable && y >= level.screenRect.height() - MenuLayout::scrollArrowHeight) {
            hit.zone = Zone::scrollDown;
            return hit;
        }
        hit.zone = Zone::popup;
        for (int i = 0; i < static_cast<int>(level.layout.items.size()); ++i) {
            if (entryOnScreen(level, i).contains(screen)) {
                hit.index = i;
                break;
            }
        }
        return hit;
    }
    if (barWindow) {
        const std::vector<Rect> items = barItemsOnScreen();
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            if (items[static_cast<std::size_t>(i)].contains(screen) && !items[static_cast<std::size_t>(i)].isEmpty()) {
                hit.zone = Zone::bar;
                hit.index = i;
                return hit;
            }
        }
    }
    return hit;
}

void MenuLoop::handleMouse(const Message& message) {
    const std::uint32_t kind = clientMouseMessage(message.message);
    if (kind == WM_MOUSEWHEEL) {
        if (!levels.empty()) {
            const int notches = static_cast<std::int16_t>(hiWord(message.wParam)) / WHEEL_DELTA;
            scrollLevel(static_cast<int>(levels.size()) - 1, -notches * MenuLayout::itemHeight());
        }
        return;
    }
    const bool rightCounts = !popupOnly || (popupFlags & TPM_RIGHTBUTTON);
    if ((kind == WM_RBUTTONDOWN || kind == WM_RBUTTONUP || kind == WM_RBUTTONDBLCLK) && !rightCounts) return;
    const Hit hit = hitTest(message.point);
    for (std::size_t depth = 0; depth < levels.size(); ++depth) {
        const int direction = static_cast<int>(depth) == hit.level ? (hit.zone == Zone::scrollUp     ? -1
                                                                      : hit.zone == Zone::scrollDown ? 1
                                                                                                     : 0)
                                                                   : 0;
        Level& level = levels[depth];
        if (direction != level.scrollDirection) {
            level.scrollDirection = direction;
            if (direction != 0) {
                system.setTimer(level.window, scrollTimerId, scrollPeriod);
            } else {
                system.killTimer(level.window, scrollTimerId);
            }
        }
    }
    if (isPress(kind)) {
        buttonDown = true;
        switch (hit.zone) {
        case Zone::none: cancel(); return;
        case Zone::bar:
            if (hit.index == barHot && !levels.empty()) {
                cancel();
            } else {
                setBarHot(hit.index, true);
                openBarPopup(false);
            }
            return;
        case Zone::popup:
            select(hit.level, hit.index, true);
            openSubmenuOf(hit.level, false);
            return;
        default: return;
        }
    }
    if (isRelease(kind)) {
        const bool wasDown = buttonDown;
        buttonDown = false;
        if (hit.zone == Zone::popup && hit.index >= 0) {
            const NativeMenu* native = system.getMenus().find(levels[static_cast<std::size_t>(hit.level)].menu);
            // A release ends a press; one without a press (the button that
            // opened a context menu) chooses only once the mouse moved there.
            if (native != nullptr && !native->entries[static_cast<std::size_t>(hit.index)].subMenu &&
                (wasDown || levels[static_cast<std::size_t>(hit.level)].selected == hit.index)) {
                choose(hit.level, hit.index);
            }
        }
        return;
    }
    // The mouse moved.
    switch (hit.zone) {
    case Zone::bar:
        if (hit.index != barHot && (!levels.empty() || buttonDown)) {
            setBarHot(hit.index, true);
            openBarPopup(false);
        }
        break;
    case Zone::popup:
        if (hit.index >= 0) {
            select(hit.level, hit.index, true);
            openSubmenuOf(hit.level, false);
        } else {
            closeLevelsFrom(hit.level + 1);
            select(hit.level, -1, true);
        }
        break;
    case Zone::none:
        if (!levels.empty()) {
            const int deepest = static_cast<int>(levels.size()) - 1;
            select(deepest, -1, true);
        }
        break;
    default: break;
    }
}

void MenuLoop::handleKey(const Message& message) {
    const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    if (!down) return;
    const int deepest = static_cast<int>(levels.size()) - 1;
    switch (message.wParam) {
    case VK_ESCAPE:
        if (deepest > 0 || (deepest == 0 && barWindow)) {
            closeLevelsFrom(deepest);
            if (levels.empty()) setBarHot(barHot, false);
        } else {
            cancel();
        }
        return;
    case VK_MENU:
    case VK_F10: cancel(); return;
    case VK_UP:
    case VK_DOWN: {
        const int step = message.wParam == VK_DOWN ? 1 : -1;
        if (levels.empty()) {
            openBarPopup(false);
            if (!levels.empty()) moveSelection(0, step);
        } else {
            moveSelection(deepest, step);
        }
        return;
    }
    case VK_LEFT:
    case VK_RIGHT: {
        const bool right = message.wParam == VK_RIGHT;
        if (right && deepest >= 0) {
            const Level& level = levels[static_cast<std::size_t>(deepest)];
            const NativeMenu* native = system.getMenus().find(level.menu);
            if (native != nullptr && level.selected >= 0 &&
                native->entries[static_cast<std::size_t>(level.selected)].subMenu &&
                native->entries[static_cast<std::size_t>(level.selected)].isEnabled()) {
                openSubmenuOf(deepest, true);
                return;
            }
        }
        if (!right && deepest > 0) {
            closeLevelsFrom(deepest);
            return;
        }
        if (barWindow && barEntryCount() > 0) {
            const bool wasOpen = !levels.empty();
            const int count = barEntryCount();
            const int next = ((barHot < 0 ? 0 : barHot) + (right ? 1 : -1) + count) % count;
            closeLevelsFrom(0);
            setBarHot(next, wasOpen);
            if (wasOpen) openBarPopup(true);
        }
        return;
    }
    case VK_RETURN:
        if (levels.empty()) {
            openBarPopup(true);
        } else if (levels[static_cast<std::size_t>(deepest)].selected >= 0) {
            choose(deepest, levels[static_cast<std::size_t>(deepest)].selected);
        }
        return;
    default:
        if (message.character != 0) handleMnemonic(message.character);
        return;
    }
}

// One entry with the letter is chosen (or opened); with several the
// selection moves to the next of them.
void MenuLoop::handleMnemonic(char32_t character) {
    const char32_t wanted = foldCase(character);
    if (levels.empty()) {
        const NativeMenu* bar = system.getMenus().find(barMenu);
        if (bar == nullptr) return;
        for (std::size_t i = 0; i < bar->entries.size(); ++i) {
            if (mnemonicOf(bar->entries[i].text) == wanted) {
                setBarHot(static_cast<int>(i), true);
                openBarPopup(true);
                return;
            }
        }
        return;
    }
    const int depth = static_cast<int>(levels.size()) - 1;
    const Level& level = levels[static_cast<std::size_t>(depth)];
    const NativeMenu* native = system.getMenus().find(level.menu);
    if (native == nullptr) return;
    std::vector<int> matches;
    for (std::size_t i = 0; i < native->entries.size(); ++i) {
        if (!native->entries[i].isSeparator() && mnemonicOf(native->entries[i].text) == wanted) {
            matches.push_back(static_cast<int>(i));
        }
    }
    if (matches.empty()) return;
    if (matches.size() == 1) {
        select(depth, matches.front(), false);
        choose(depth, matches.front());
        return;
    }
    const auto after = std::upper_bound(matches.begin(), matches.end(), level.selected);
    select(depth, after == matches.end() ? matches.front() : *after, false);
}

// ---- The popup windows -----------------------------------------------------------------

LResult MenuLoop::windowProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam) {
    WindowSystem& system = *WindowSystem::get();
    switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PaintStruct paint;
        if (!system.beginPaint(window, paint)) return 0;
        const Level* level = nullptr;
        if (running != nullptr) {
            for (const Level& candidate : running->levels) {
                if (candidate.window == window) level = &candidate;
            }
        }
        const NativeMenu* native = level != nullptr ? system.getMenus().find(level->menu) : nullptr;
        TargetPainter painter(paint.target);
        if (native != nullptr && painter.isValid()) {
            MenuPainter::PopupState state;
            state.selected = level->selected;
            state.scroll = level->scroll;
            state.scrollable = level->scrollable;
            state.size = Point { level->screenRect.width(), level->screenRect.height() };
            MenuPainter::paintPopup(painter, *native, level->layout, state);
        }
        system.endPaint(window, paint);
        return 0;
    }
    default: return system.defWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace win

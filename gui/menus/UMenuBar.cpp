#include "gui/menus/UMenuBar.h"

#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/menus/MenuTableAccess.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/menus/UWindowMenu.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/WindowSystem.h"

#include <vector>

TARVEX_DEFINE_CLASS(UMenuBar, FShared, 0)

namespace {

// The windows browser (a class above the menus, known by name) keeps its place when windows are arranged.
constexpr const char* windowsBrowserWindowClass { "GWindowsBrowserWindow" };

std::uint32_t greyFlags(bool enabled) {
    return enabled ? std::uint32_t { win::MF_ENABLED } : std::uint32_t { win::MF_DISABLED | win::MF_GRAYED };
}

}  // namespace

UMenuBar::UMenuBar() {
    if (win::MenuTable* table = menuTable()) handle = table->createMenu(false);
}

UMenuBar::~UMenuBar() {
    win::MenuTable* table = menuTable();
    // Entries go first: the native bar must not take the menus' native menus with it.
    while (table && table->getMenuItemCount(handle) > 0) table->removeMenu(handle, 0, win::MF_BYPOSITION);
    for (int i = 0; i < menus.getCount(); ++i) {
        UMenu* menu = getMenuAt(i);
        menu->setOwner(nullptr);
        menu->release();
    }
    if (table) table->destroyMenu(handle);
}

void UMenuBar::exchange(UMenuBar*& held, UMenuBar* bar, UWindow* window) {
    if (held) {
        held->detach();
        held->release();
    }
    held = bar;
    if (held) {
        held->retain();
        held->attach(window);
    }
}

UMenu* UMenuBar::getMenuAt(int index) const {
    return static_cast<UMenu*>(menus.at(index));
}

UMenu* UMenuBar::findMenuByHandle(win::MenuHandle menu) const {
    for (int i = 0; i < menus.getCount(); ++i) {
        if (getMenuAt(i)->getHandle() == menu) return getMenuAt(i);
    }
    return nullptr;
}

win::WindowHandle UMenuBar::nativeWindow() const {
    if (attachedWindow) return attachedWindow->getHandle();
    const UController* controller = UController::get();
    return controller ? controller->getFrameWindow() : win::WindowHandle {};
}

void UMenuBar::redraw() {
    if (isAttached() && win::WindowSystem::get()) win::WindowSystem::get()->drawMenuBar(nativeWindow());
}

// ---- Menus -----------------------------------------------------------------------------

void UMenuBar::addMenu(UMenu* menu) {
    if (!menu) return;
    menu->setOwner(this);
    menus.add(menu);
    if (win::MenuTable* table = menuTable()) {
        CmText display;
        menu->getDisplayTitle(display);
        table->appendMenu(handle, win::MF_POPUP | (menu->isEnabled() ? 0u : std::uint32_t { win::MF_GRAYED }),
                          menu->getHandle().id, display.getChars());
    }
    redraw();
    reassignMnemonics();
}

void UMenuBar::addFixedMenu(UMenu* menu) {
    if (!menu) return;
    menu->setMenuFlags(menu->getMenuFlags() | UMenu::fixedFlag);
    addMenu(menu);
}

void UMenuBar::removeMenu(UMenu* menu) {
    const int index = menus.indexOfIdentical(menu);
    if (index < 0) return;
    if (win::MenuTable* table = menuTable())
        table->removeMenu(handle, static_cast<std::uint32_t>(index), win::MF_BYPOSITION);
    redraw();
    menu->setOwner(nullptr);
    menus.removeAtIndex(index);
    if (menu == windowMenu) windowMenu = nullptr;
    reassignMnemonics();
}

void UMenuBar::reassignMnemonics() {
    std::vector<const char*> titles;
    for (int i = 0; i < menus.getCount(); ++i) titles.push_back(getMenuAt(i)->getTitle().getChars());
    const std::vector<int> letters = UMenu::chooseMnemonics(titles);
    for (int i = 0; i < menus.getCount(); ++i) getMenuAt(i)->setMnemonic(letters[static_cast<std::size_t>(i)]);
}

void UMenuBar::updateMenuEntry(UMenu* menu) {
    win::MenuTable* table = menuTable();
    if (!table || !menus.includes(menu)) return;
    CmText display;
    menu->getDisplayTitle(display);
    table->setMenuItemText(handle, menu->getCommandHandle(), win::MF_BYCOMMAND, display.getChars());
    table->enableMenuItem(handle, menu->getCommandHandle(), win::MF_BYCOMMAND | greyFlags(menu->isEnabled()));
    redraw();
}

void UMenuBar::menuTitleChanged(UMenu* menu) {
    reassignMnemonics();
    updateMenuEntry(menu);
}

// ---- Showing ---------------------------------------------------------------------------

void UMenuBar::attach(UWindow* window) {
    attachedWindow = window;
    barFlags |= attachedFlag;
    if (win::WindowSystem* system = win::WindowSystem::get()) {
        system->setMenu(nativeWindow(), handle);
        system->drawMenuBar(nativeWindow());
    }
}

// The bar leaves the window it was attached to, the frame or a window of its own.
void UMenuBar::detach() {
    if (win::WindowSystem* system = win::WindowSystem::get(); system && isAttached()) {
        const win::WindowHandle shown = nativeWindow();
        if (system->getMenu(shown) == handle) system->setMenu(shown, win::MenuHandle {});
    }
    attachedWindow = nullptr;
    barFlags &= ~attachedFlag;
}

void UMenuBar::setDisabled(bool disabled) {
    win::MenuTable* table = menuTable();
    for (int i = 0; i < menus.getCount(); ++i) {
        UMenu* menu = getMenuAt(i);
        menu->setBarDisabled(disabled);
        if (table) table->enableMenuItem(handle, menu->getCommandHandle(), win::MF_BYCOMMAND | greyFlags(!disabled));
    }
    redraw();
}

void UMenuBar::setUpdateScheduled(bool scheduled) {
    barFlags = scheduled ? (barFlags | updateScheduledFlag) : (barFlags & ~updateScheduledFlag);
}

void UMenuBar::updateMenus() {
    bool changed = false;
    for (int i = 0; i < menus.getCount(); ++i) {
        UMenu* menu = getMenuAt(i);
        const bool before = menu->isEnabled();
        menu->update();
        changed = changed || before != menu->isEnabled();
    }
    if (changed) redraw();
    setUpdateScheduled(false);
}

// ---- Commands and keys -----------------------------------------------------------------

bool UMenuBar::dispatchCommand(int commandId) {
    UController* controller = UController::get();
    if (controller && controller->sendEditCommand(commandId)) return true;
    if (!isAttached()) return false;
    for (int i = 0; i < menus.getCount(); ++i) {
        if (getMenuAt(i)->dispatchCommand(commandId)) return true;
    }
    return false;
}

bool UMenuBar::handleKey(const UKeyCode& key) {
    for (int i = 0; i < menus.getCount(); ++i) {
        if (getMenuAt(i)->handleKey(key)) return true;
    }
    return false;
}

// ---- The Window menu -------------------------------------------------------------------

bool UMenuBar::addWindowMenu() {
    if (windowMenu) return false;
    windowMenu = new UWindowMenu(this);
    addMenu(windowMenu);
    return true;
}

void UMenuBar::addWindowEntry(UWindow* window) {
    if (!windowMenu || !window) return;
    if (!windowMenu->isEnabled()) {
        windowMenu->setEnabled(true);
        redraw();
    }
    windowMenu->addWindowEntry(window);
}

void UMenuBar::removeWindowEntry(UWindow* window) {
    if (windowMenu) windowMenu->removeWindowEntry(window);
}

void UMenuBar::updateWindowEntry(UWindow* window) {
    if (windowMenu) windowMenu->updateWindowEntry(window);
}

int UMenuBar::handleMessage(FMessage* message) {
    if (!message->isId(UController::menuChosenMessage)) return 0;
    if (!windowMenu) return -1;
    UDesktop* desktop = UDesktop::get();
    UController* controller = UController::get();
    switch (message->getIntAttribute(UController::tagAttribute)) {
    case UWindowMenu::tileHorizontallyTag:
    case UWindowMenu::tileVerticallyTag:
        if (desktop) {
            CmLinkedList browsers;
            desktop->collectWindows(windowsBrowserWindowClass, &browsers);
            desktop->tileOwnedWindows(message->getIntAttribute(UController::tagAttribute) ==
                                          UWindowMenu::tileHorizontallyTag,
                                      nullptr, &browsers);
        }
        break;
    case UWindowMenu::cascadeTag:
        if (desktop) {
            CmLinkedList browsers;
            desktop->collectWindows(windowsBrowserWindowClass, &browsers);
            desktop->cascadeOwnedWindows(nullptr, &browsers);
        }
        break;
    case UWindowMenu::closeAllTag:
        // A window that closes takes its entry with it; one that refuses is passed over.
        for (int index = windowMenu->getFirstWindowIndex(); index < windowMenu->getItemCount();) {
            UWindow* window = windowMenu->getWindowAt(index);
            if (!window || !window->close()) ++index;
        }
        break;
    case UWindowMenu::windowsBrowserTag:
        if (UWindowMenu::BrowserOpener open = UWindowMenu::getBrowserOpener()) open();
        break;
    case UWindowMenu::closeTag:
        if (controller && controller->getActiveDocumentWindow()) controller->getActiveDocumentWindow()->close();
        break;
    case UWindowMenu::minimizeAllTag:
    case UWindowMenu::restoreAllTag: {
        const bool minimize = message->getIntAttribute(UController::tagAttribute) == UWindowMenu::minimizeAllTag;
        std::vector<UWindow*> windows;
        for (int index = windowMenu->getFirstWindowIndex(); index < windowMenu->getItemCount(); ++index) {
            if (UWindow* window = windowMenu->getWindowAt(index)) windows.push_back(window);
        }
        for (int i = 0; i < windowMenu->getOverflowWindows().getCount(); ++i) {
            windows.push_back(static_cast<UWindow*>(windowMenu->getOverflowWindows().at(i)));
        }
        for (UWindow* window : windows) window->minimize(minimize);
        break;
    }
    default: break;
    }
    return 1;
}

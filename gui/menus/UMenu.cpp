#include "gui/menus/UMenu.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/application/UModalLockCheck.h"
#include "gui/menus/MenuTableAccess.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UBitmap.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawLogFont.h"
#include "platform/win/Commands.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowSystem.h"
#include "storage/UTranslator.h"

#include <algorithm>
#include <cctype>

TARVEX_DEFINE_CLASS(UMenu, FShared, 0)

namespace {

int systemMetric(int index) {
    win::WindowSystem* system = win::WindowSystem::get();
    return system ? system->getSystemMetrics(index) : 0;
}

bool sameCharacterIgnoringCase(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

// The menu font's measures: the leadings count when the font has any.
int UMenu::getItemHeight() {
    const DrawTextMetrics& metrics = DrawFont::systemFont()->getMetrics();
    const int leading = metrics.externalLeading;
    const int height = leading != 0 ? metrics.height + leading + 1 : metrics.height + 3;
    return std::max(height, systemMetric(win::SM_CYMENU));
}

int UMenu::getSeparatorHeight() {
    return systemMetric(win::SM_CYMENU) / 2;
}

UMenu::UMenu() : UMenu(getTranslatedString(&UTranslator::noTitleText)) {
}

UMenu::UMenu(const char* menuTitle) : title(menuTitle ? menuTitle : "") {
    if (win::MenuTable* menus = menuTable()) handle = menus->createMenu(true);
    commandHandle = handle;
}

UMenu::UMenu(const char* menuTitle, const char* const* itemTexts) : UMenu(menuTitle) {
    for (const char* const* text = itemTexts; text && *text; ++text) appendItem(*text, 0, nullptr);
}

UMenu::~UMenu() {
    if (UApplication* application = UApplication::get()) application->forgetMenu(this);
    win::MenuTable* menus = menuTable();
    // Entries go first: the native menu must not take a submenu that lives on elsewhere with it.
    while (menus && menus->getMenuItemCount(handle) > 0) menus->removeMenu(handle, 0, win::MF_BYPOSITION);
    for (int i = 0; i < items.getCount(); ++i) {
        auto* item = static_cast<UMenuItem*>(items.at(i));
        item->setMenu(nullptr);
        item->release();
    }
    if (menus) menus->destroyMenu(handle);
}

// ---- Items -----------------------------------------------------------------------------

UMenuItem* UMenu::addItem(UMenuItem* item, int index) {
    items.insertAt(index, item);
    item->setMenu(this);
    renumber();
    return item;
}

void UMenu::renumber() {
    for (int i = 0; i < items.getCount(); ++i) static_cast<UMenuItem*>(items.at(i))->setPosition(i);
}

std::uint32_t UMenu::accountHeight(int height, bool restartAtZero) {
    columnHeight += height;
    if (columnHeight <= systemMetric(win::SM_CYFULLSCREEN)) return 0;
    // Current systems scroll a menu taller than the screen; a column break
    // only where the menu asks for one.
    columnHeight = restartAtZero ? 0 : height;
    return (menuFlags & columnBreakFlag) ? std::uint32_t { win::MF_MENUBARBREAK } : 0u;
}

UMenuItem* UMenu::appendItem(const char* text, std::int32_t tag, CmObject* target, UBitmap* icon,
                             std::int32_t userData) {
    auto* item = addItem(new UMenuItem(text && *text ? text : UMenuItem::separatorText, tag, target, icon, userData),
                         items.getCount());
    const bool separator = item->isSeparator();
    const std::uint32_t breakFlag = accountHeight(separator ? getSeparatorHeight() : getItemHeight(), false);
    if (win::MenuTable* menus = menuTable()) {
        if (separator) {
            menus->appendMenu(handle, win::MF_SEPARATOR, 0, "");
        } else {
            CmText display;
            item->getDisplayText(display);
            menus->appendMenu(handle,
                              win::MF_STRING | breakFlag | (item->isEnabled() ? 0u : std::uint32_t { win::MF_GRAYED }),
                              static_cast<std::uintptr_t>(item->getCommandId()), display.getChars());
            if (icon && icon->getHandle()) {
                menus->setMenuItemBitmap(handle, static_cast<std::uint32_t>(item->getPosition()), win::MF_BYPOSITION,
                                         icon->getHandle());
            }
        }
    }
    reassignMnemonics();
    return item;
}

UMenuItem* UMenu::appendSubMenu(UMenu* menu) {
    if (!menu) return nullptr;
    auto* item = addItem(new UMenuItem(menu), items.getCount());
    const std::uint32_t breakFlag = accountHeight(getItemHeight(), true);
    if (win::MenuTable* menus = menuTable()) {
        CmText display;
        item->getDisplayText(display);
        menus->appendMenu(handle,
                          win::MF_POPUP | breakFlag | (menu->isEnabled() ? 0u : std::uint32_t { win::MF_GRAYED }),
                          menu->getHandle().id, display.getChars());
    }
    reassignMnemonics();
    return item;
}

UMenuItem* UMenu::insertItem(int index, const char* text, std::int32_t tag, CmObject* target, UBitmap* icon,
                             std::int32_t userData) {
    index = std::clamp(index, 0, items.getCount());
    auto* item =
        addItem(new UMenuItem(text && *text ? text : UMenuItem::separatorText, tag, target, icon, userData), index);
    if (win::MenuTable* menus = menuTable()) {
        CmText display;
        item->getDisplayText(display);
        menus->insertMenu(handle, static_cast<std::uint32_t>(index),
                          win::MF_BYPOSITION | (item->isSeparator() ? win::MF_SEPARATOR : win::MF_STRING),
                          static_cast<std::uintptr_t>(item->getCommandId()), display.getChars());
    }
    reassignMnemonics();
    return item;
}

UMenuItem* UMenu::insertSubMenu(UMenu* menu, int index) {
    if (!menu) return nullptr;
    index = std::clamp(index, 0, items.getCount());
    auto* item = addItem(new UMenuItem(menu), index);
    if (win::MenuTable* menus = menuTable()) {
        CmText display;
        item->getDisplayText(display);
        menus->insertMenu(handle, static_cast<std::uint32_t>(index),
                          win::MF_BYPOSITION | win::MF_POPUP |
                              (menu->isEnabled() ? 0u : std::uint32_t { win::MF_GRAYED }),
                          menu->getHandle().id, display.getChars());
    }
    reassignMnemonics();
    return item;
}

bool UMenu::removeItem(UMenuItem* item) {
    const int index = items.indexOfIdentical(item);
    if (index < 0) return false;
    if (win::MenuTable* menus = menuTable())
        menus->removeMenu(handle, static_cast<std::uint32_t>(index), win::MF_BYPOSITION);
    columnHeight = std::max(0, columnHeight - (item->isSeparator() ? getSeparatorHeight() : getItemHeight()));
    items.removeAtIndex(index);
    renumber();
    reassignMnemonics();
    item->setMenu(nullptr);
    item->release();
    return true;
}

void UMenu::removeAll() {
    while (items.getCount() > 0) removeItem(getItemAt(0));
    columnHeight = 0;
}

UMenuItem* UMenu::getItemAt(int index) const {
    return static_cast<UMenuItem*>(items.at(index));
}

int UMenu::getTotalItemCount() const {
    int count = items.getCount();
    for (int i = 0; i < items.getCount(); ++i) {
        if (UMenu* sub = getItemAt(i)->getSubMenu()) count += sub->getTotalItemCount();
    }
    return count;
}

UMenuItem* UMenu::findItem(std::int32_t id, bool byTag) const {
    for (int i = 0; i < items.getCount(); ++i) {
        UMenuItem* item = getItemAt(i);
        if (UMenu* sub = item->getSubMenu()) {
            if (UMenuItem* found = sub->findItem(id, byTag)) return found;
        }
        if ((byTag ? item->getTag() : item->getCommandId()) == id) return item;
    }
    return nullptr;
}

UMenuItem* UMenu::findItemByTag(std::int32_t tag) const {
    for (int i = 0; i < items.getCount(); ++i) {
        if (getItemAt(i)->getTag() == tag) return getItemAt(i);
    }
    for (int i = 0; i < items.getCount(); ++i) {
        if (UMenu* sub = getItemAt(i)->getSubMenu()) {
            if (UMenuItem* found = sub->findItemByTag(tag)) return found;
        }
    }
    return nullptr;
}

UMenuItem* UMenu::findItemByText(const char* text) const {
    for (int i = 0; i < items.getCount(); ++i) {
        if (getItemAt(i)->getText() == (text ? text : "")) return getItemAt(i);
    }
    return nullptr;
}

// ---- Mnemonics and titles --------------------------------------------------------------

std::vector<int> UMenu::chooseMnemonics(const std::vector<const char*>& texts) {
    std::vector<int> chosen;
    std::vector<unsigned char> used;
    for (const char* text : texts) {
        int letter = 0;
        for (const char* c = text; c && *c; ++c) {
            const auto byte = static_cast<unsigned char>(*c);
            if (byte >= 0x80 || !std::isalpha(byte)) continue;
            if (std::find(used.begin(), used.end(), byte) != used.end()) continue;
            letter = byte;
            used.push_back(byte);
            break;
        }
        chosen.push_back(letter);
    }
    return chosen;
}

void UMenu::reassignMnemonics() {
    std::vector<const char*> texts;
    for (int i = 0; i < items.getCount(); ++i) {
        UMenuItem* item = getItemAt(i);
        texts.push_back(item->isSeparator() ? "" : item->getText().getChars());
    }
    const std::vector<int> letters = chooseMnemonics(texts);
    for (int i = 0; i < items.getCount(); ++i) getItemAt(i)->setMnemonic(letters[static_cast<std::size_t>(i)]);
}

void UMenu::itemTextChanged(UMenuItem* item) {
    reassignMnemonics();
    item->updateNativeEntry();
}

void UMenu::getDisplayTitle(CmText& out) const {
    UMenuItem::markMnemonic(title, mnemonic, out);
}

void UMenu::setTitle(const char* text) {
    title = text ? text : "";
    updateEntryInOwner();
}

void UMenu::setMnemonic(int letter) {
    if (mnemonic == letter) return;
    mnemonic = static_cast<std::int16_t>(letter);
    if (owner && owner->isKindOf("UMenuBar")) static_cast<UMenuBar*>(owner)->updateMenuEntry(this);
}

void UMenu::updateEntryInOwner() {
    if (!owner) return;
    if (owner->isKindOf("UMenuBar")) {
        static_cast<UMenuBar*>(owner)->menuTitleChanged(this);
    } else if (owner->isKindOf("UMenuItem")) {
        static_cast<UMenuItem*>(owner)->setText(title.getChars());
    }
}

// ---- States ----------------------------------------------------------------------------

bool UMenu::setEnabled(bool enabled) {
    if (!enabled && (menuFlags & alwaysEnabledFlag)) return false;
    if (enabled == isEnabled()) return true;
    menuFlags = enabled ? (menuFlags | enabledFlag) : (menuFlags & ~enabledFlag);
    if (owner && owner->isKindOf("UMenuBar")) {
        static_cast<UMenuBar*>(owner)->updateMenuEntry(this);
    } else if (owner && owner->isKindOf("UMenuItem")) {
        static_cast<UMenuItem*>(owner)->setEnabled(enabled);
    }
    return true;
}

bool UMenu::update() {
    if (menuFlags & barDisabledFlag) return false;
    if (menuFlags & fixedFlag) return isEnabled();
    for (int i = 0; i < items.getCount(); ++i) {
        UMenuItem* item = getItemAt(i);
        if (item->isFixed() || item->isSeparator()) continue;
        if (item->queryEnabled()) {
            item->setEnabled(true);
        } else if (!item->getSubMenu()) {
            item->setEnabled(false);
        }
    }
    return isEnabled();
}

void UMenu::setBarDisabled(bool disabled) {
    menuFlags = disabled ? (menuFlags | barDisabledFlag) : (menuFlags & ~barDisabledFlag);
    win::MenuTable* menus = menuTable();
    if (!menus) return;
    for (int i = 0; i < items.getCount(); ++i) {
        const bool grey = disabled || !getItemAt(i)->isEnabled();
        menus->enableMenuItem(handle, static_cast<std::uint32_t>(i),
                              win::MF_BYPOSITION | (grey ? win::MF_DISABLED | win::MF_GRAYED : win::MF_ENABLED));
    }
    UController* controller = UController::get();
    if (controller && win::WindowSystem::get()) win::WindowSystem::get()->drawMenuBar(controller->getFrameWindow());
}

// ---- Commands and keys -----------------------------------------------------------------

bool UMenu::dispatchCommand(int commandId) {
    UMenuItem* item = findItem(commandId, false);
    if (!item) return false;
    item->choose();
    return true;
}

bool UMenu::handleKey(const UKeyCode& key) {
    for (int i = 0; i < items.getCount(); ++i) {
        if (UMenu* sub = getItemAt(i)->getSubMenu(); sub && sub->handleKey(key)) return true;
    }
    for (int i = 0; i < items.getCount(); ++i) {
        UMenuItem* item = getItemAt(i);
        const UKeyCode& shortcut = item->getKey();
        if (shortcut.getCharacter() == 0) continue;
        if (sameCharacterIgnoringCase(shortcut.getCharacter(), key.getCharacter()) &&
            shortcut.getCode() == key.getCode() && shortcut.getModifiers() == key.getModifiers()) {
            item->choose();
            return true;
        }
    }
    return false;
}

bool UMenu::setDefaultItem(UMenuItem* item) {
    win::MenuTable* menus = menuTable();
    if (!item || !menus) return false;
    if (items.includes(item)) {
        return menus->setMenuDefaultItem(handle, static_cast<std::uint32_t>(item->getCommandId()), false);
    }
    for (int i = 0; i < items.getCount(); ++i) {
        UMenu* sub = getItemAt(i)->getSubMenu();
        if (sub && sub->findItem(item->getCommandId(), false) == item) {
            return menus->setMenuDefaultItem(handle, static_cast<std::uint32_t>(i), true);
        }
    }
    return false;
}

// The frame owns popups, unless a modal dialog runs (the frame is disabled meanwhile) or
// the program shows its windows without a frame: then the active window does.
win::WindowHandle UMenu::popupOwner(win::WindowSystem& system, const UController& controller) {
    const win::WindowHandle frame = controller.getFrameWindow();
    if (system.isWindow(frame) && system.isWindowEnabled(frame)) return frame;
    const win::WindowHandle active = system.getActiveWindow();
    return system.isWindow(active) ? active : frame;
}

int UMenu::trackPopup(const UPoint& screenPoint, int checkedIndex, std::int32_t* tag, std::int32_t defaultTag) {
    if (checkedIndex != -1) {
        if (UMenuItem* checked = getItemAt(checkedIndex)) checked->setChecked(true);
    }
    if (defaultTag != 0) setDefaultItem(findItemByTag(defaultTag));
    win::WindowSystem* system = win::WindowSystem::get();
    UController* controller = UController::get();
    if (!system || !controller) return -1;
    const win::WindowHandle owner = popupOwner(*system, *controller);
    const std::uint32_t button =
        controller->getClickButton() == UController::rightButton ? win::TPM_RIGHTBUTTON : win::TPM_LEFTBUTTON;
    UModalLockCheck::check("a pop-up menu");
    system->trackPopupMenu(handle, button, win::Point { screenPoint.x, screenPoint.y }, owner);
    int result = -1;
    win::Message command;
    if (system->peekMessage(command, owner, win::WM_COMMAND, win::WM_COMMAND, win::PM_REMOVE)) {
        const auto id = static_cast<int>(win::loWord(command.wParam));
        if (UMenuItem* chosen = findItem(id, false)) {
            result = chosen->getPosition();
            if (tag) *tag = chosen->getTag();
        }
        if (win::hiWord(command.wParam) == 0) dispatchCommand(id);
    }
    win::Message click;
    while (system->peekMessage(click, {}, win::WM_LBUTTONDOWN, win::WM_MBUTTONUP, win::PM_REMOVE)) { }
    return result;
}

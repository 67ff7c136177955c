#include "gui/menus/UMenuItem.h"

#include "collect/FClass.h"
#include "collect/FIDSet.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/menus/MenuTableAccess.h"
#include "gui/menus/UMenu.h"
#include "gui/resources/UBitmap.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/WindowSystem.h"

#include <cstring>

TARVEX_DEFINE_CLASS(UMenuItem, FShared, 0)

namespace {

FIDSet& commandIds() {
    static FIDSet ids(UMenuItem::firstCommandId);
    return ids;
}

// A message about the item to its target: the item and its tag.
FMessage* itemMessage(std::int32_t id, UMenuItem* item) {
    auto* message = new FMessage(id);
    message->addObjectAttribute(UController::menuItemAttribute, item, false);
    message->addIntAttribute(UController::tagAttribute, item->getTag());
    return message;
}

}  // namespace

UMenuItem::UMenuItem() : commandId(commandIds().nextId()) {
}

UMenuItem::UMenuItem(const char* itemText, std::int32_t tag, CmObject* target, UBitmap* icon, std::int32_t userData)
    : text(limitedText(itemText)),
      icon(icon),
      target(target),
      commandId(commandIds().nextId()),
      tag(tag),
      userData(userData) {
    if (icon) icon->retain();
}

UMenuItem::UMenuItem(UMenu* subMenu) : subMenu(subMenu), commandId(commandIds().nextId()) {
    if (subMenu) {
        text = limitedText(subMenu->getTitle().getChars());
        subMenu->setOwner(this);
    }
}

UMenuItem::~UMenuItem() {
    if (icon) icon->release();
    if (subMenu) {
        subMenu->setOwner(nullptr);
        subMenu->release();
    }
}

CmText UMenuItem::limitedText(const char* source) {
    CmText limited(source ? source : "");
    if (limited.getLength() > maxTextLength) {
        limited = CmText(limited, cutLength);
        limited.append(ellipsis);
    }
    return limited;
}

bool UMenuItem::choose() {
    if (target) {
        FMessage* chosen = itemMessage(UController::menuChosenMessage, this);
        target->handleMessage(chosen);
        chosen->release();
    }
    return true;
}

bool UMenuItem::queryEnabled() {
    if (target) {
        FMessage* query = itemMessage(UController::menuEnableMessage, this);
        const bool enabled = target->handleMessage(query) == 1;
        query->release();
        return enabled;
    }
    return subMenu ? subMenu->update() : false;
}

void UMenuItem::setText(const char* newText) {
    text = limitedText(newText);
    if (menu) {
        menu->itemTextChanged(this);
    } else {
        updateNativeEntry();
    }
}

std::uint32_t UMenuItem::nativeCommand() const {
    return subMenu ? subMenu->getCommandHandle() : static_cast<std::uint32_t>(commandId);
}

void UMenuItem::setEnabled(bool enabled) {
    itemFlags = enabled ? (itemFlags | enabledFlag) : (itemFlags & ~enabledFlag);
    win::MenuTable* menus = menuTable();
    if (!menu || !menus) return;
    // While its menu is disabled with the bar the entry stays grey.
    const bool shown = enabled && !(menu->getMenuFlags() & UMenu::barDisabledFlag);
    menus->enableMenuItem(menu->getHandle(), static_cast<std::uint32_t>(position),
                          win::MF_BYPOSITION | (shown ? win::MF_ENABLED : win::MF_DISABLED | win::MF_GRAYED));
}

void UMenuItem::setChecked(bool checked) {
    itemFlags = checked ? (itemFlags | checkedFlag) : (itemFlags & ~checkedFlag);
    win::MenuTable* menus = menuTable();
    if (!menu || !menus) return;
    menus->checkMenuItem(menu->getHandle(), static_cast<std::uint32_t>(position),
                         win::MF_BYPOSITION | (checked ? win::MF_CHECKED : win::MF_UNCHECKED));
}

void UMenuItem::checkExclusively() {
    if (menu) {
        for (int i = 0; i < menu->getItemCount(); ++i) menu->getItemAt(i)->setChecked(false);
    }
    setChecked(true);
}

void UMenuItem::setFixed(bool fixed) {
    itemFlags = fixed ? (itemFlags | fixedFlag) : (itemFlags & ~fixedFlag);
}

void UMenuItem::setKey(const UKeyCode& newKey) {
    key = newKey;
    updateNativeEntry();
}

void UMenuItem::setMnemonic(int letter) {
    if (mnemonic == letter) return;
    mnemonic = static_cast<std::int16_t>(letter);
    updateNativeEntry();
}

void UMenuItem::setSubMenu(UMenu* newMenu) {
    if (newMenu == subMenu) return;
    if (subMenu) {
        subMenu->setOwner(nullptr);
        subMenu->release();
    }
    subMenu = newMenu;
    if (subMenu) subMenu->setOwner(this);
    win::MenuTable* menus = menuTable();
    if (!menu || !menus) return;
    CmText display;
    getDisplayText(display);
    const int state = menus->getMenuState(menu->getHandle(), static_cast<std::uint32_t>(position), win::MF_BYPOSITION);
    const std::uint32_t kept =
        state < 0 ? 0 : static_cast<std::uint32_t>(state) & (win::MF_MENUBARBREAK | win::MF_GRAYED | win::MF_DISABLED);
    if (subMenu) {
        menus->modifyMenu(menu->getHandle(), static_cast<std::uint32_t>(position),
                          win::MF_BYPOSITION | win::MF_POPUP | kept, subMenu->getHandle().id, display.getChars());
    } else {
        menus->modifyMenu(menu->getHandle(), static_cast<std::uint32_t>(position), win::MF_BYPOSITION | kept,
                          static_cast<std::uintptr_t>(commandId), display.getChars());
    }
}

void UMenuItem::markMnemonic(const CmText& source, int letter, CmText& out) {
    out = CmText();
    bool marked = letter == 0;
    const char* chars = source.getChars();
    for (int i = 0; chars[i] != '\0'; ++i) {
        if (!marked && static_cast<unsigned char>(chars[i]) == letter) {
            out.append("&");
            marked = true;
        }
        // An ampersand of the text is doubled, so it is shown, not taken for a marker.
        if (chars[i] == '&') out.append("&");
        out.append(chars + i, 1);
    }
}

void UMenuItem::getDisplayText(CmText& out) const {
    markMnemonic(text, mnemonic, out);
    if (key.getCode() != 0 || key.getCharacter() != 0) {
        CmText shortcut;
        key.toText(shortcut, true);
        if (!shortcut.isEmpty()) {
            out.append("\t");
            out.appendCopy(shortcut);
        }
    }
}

void UMenuItem::updateNativeEntry() {
    win::MenuTable* menus = menuTable();
    if (!menu || !menus || isSeparator()) return;
    CmText display;
    getDisplayText(display);
    menus->setMenuItemText(menu->getHandle(), static_cast<std::uint32_t>(position), win::MF_BYPOSITION,
                           display.getChars());
}

#include "platform/win/MenuTable.h"

#include "platform/win/MenuFlags.h"

namespace win {

namespace {

constexpr std::uint32_t stateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE;
// Deeper nesting than this is a menu that holds itself.
constexpr int maxDepth = 32;

bool locateIn(const MenuTable& table, MenuHandle menu, std::uintptr_t command, int depth, MenuHandle& owner,
              int& position) {
    const NativeMenu* native = table.find(menu);
    if (native == nullptr || depth > maxDepth) return false;
    for (std::size_t i = 0; i < native->entries.size(); ++i) {
        const MenuEntry& entry = native->entries[i];
        if (entry.id == command && !entry.isSeparator()) {
            owner = menu;
            position = static_cast<int>(i);
            return true;
        }
    }
    for (const MenuEntry& entry : native->entries) {
        if (entry.subMenu && locateIn(table, entry.subMenu, command, depth + 1, owner, position)) return true;
    }
    return false;
}

}  // namespace

bool MenuEntry::isSeparator() const {
    return (flags & MF_SEPARATOR) != 0;
}

bool MenuEntry::isEnabled() const {
    return (flags & (MF_GRAYED | MF_DISABLED)) == 0;
}

MenuHandle MenuTable::createMenu(bool popup) {
    const MenuHandle handle { nextId++ };
    auto menu = std::make_unique<NativeMenu>();
    menu->popup = popup;
    menus.emplace(handle.id, std::move(menu));
    return handle;
}

bool MenuTable::destroyMenu(MenuHandle menu) {
    const auto found = menus.find(menu.id);
    if (found == menus.end()) return false;
    std::unique_ptr<NativeMenu> gone = std::move(found->second);
    menus.erase(found);
    for (const MenuEntry& entry : gone->entries) {
        if (entry.subMenu) destroyMenu(entry.subMenu);
    }
    return true;
}

NativeMenu* MenuTable::find(MenuHandle menu) {
    const auto found = menus.find(menu.id);
    return found == menus.end() ? nullptr : found->second.get();
}

const NativeMenu* MenuTable::find(MenuHandle menu) const {
    const auto found = menus.find(menu.id);
    return found == menus.end() ? nullptr : found->second.get();
}

MenuEntry MenuTable::makeEntry(std::uint32_t flags, std::uintptr_t idOrSubMenu, const std::string& text) {
    MenuEntry entry;
    entry.flags = flags & ~MF_BYPOSITION;
    entry.id = idOrSubMenu;
    if (flags & MF_POPUP) entry.subMenu = MenuHandle { static_cast<std::uint32_t>(idOrSubMenu) };
    if (!(flags & MF_SEPARATOR)) entry.text = text;
    return entry;
}

bool MenuTable::appendMenu(MenuHandle menu, std::uint32_t flags, std::uintptr_t idOrSubMenu, const std::string& text) {
    NativeMenu* native = find(menu);
    if (native == nullptr) return false;
    if ((flags & MF_POPUP) && !isMenu(MenuHandle { static_cast<std::uint32_t>(idOrSubMenu) })) return false;
    native->entries.push_back(makeEntry(flags, idOrSubMenu, text));
    return true;
}

bool MenuTable::insertMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags, std::uintptr_t idOrSubMenu,
                           const std::string& text) {
    NativeMenu* native = find(menu);
    if (native == nullptr) return false;
    if ((flags & MF_POPUP) && !isMenu(MenuHandle { static_cast<std::uint32_t>(idOrSubMenu) })) return false;
    MenuHandle owner = menu;
    int position = static_cast<int>(native->entries.size());
    if (flags & MF_BYPOSITION) {
        if (item < native->entries.size()) position = static_cast<int>(item);
    } else if (!locate(menu, item, flags, owner, position)) {
        return false;
    }
    NativeMenu* target = find(owner);
    target->entries.insert(target->entries.begin() + position, makeEntry(flags, idOrSubMenu, text));
    return true;
}

bool MenuTable::locate(MenuHandle menu, std::uint32_t item, std::uint32_t flags, MenuHandle& owner,
                       int& position) const {
    const NativeMenu* native = find(menu);
    if (native == nullptr) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= native->entries.size()) return false;
        owner = menu;
        position = static_cast<int>(item);
        return true;
    }
    return locateIn(*this, menu, item, 0, owner, position);
}

MenuEntry* MenuTable::entryAt(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
    MenuHandle owner;
    int position = 0;
    if (!locate(menu, item, flags, owner, position)) return nullptr;
    return &find(owner)->entries[static_cast<std::size_t>(position)];
}

const MenuEntry* MenuTable::entryAt(MenuHandle menu, std::uint32_t item, std::uint32_t flags) const {
    MenuHandle owner;
    int position = 0;
    if (!locate(menu, item, flags, owner, position)) return nullptr;
    return &find(owner)->entries[static_cast<std::size_t>(position)];
}

bool MenuTable::removeMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
    MenuHandle owner;
    int position = 0;
    if (!locate(menu, item, flags, owner, position)) return false;
    NativeMenu* native = find(owner);
    native->entries.erase(native->entries.begin() + position);
    if (native->hotIndex >= static_cast<int>(native->entries.size())) native->hotIndex = -1;
    return true;
}

bool MenuTable::deleteMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
    const MenuEntry* entry = entryAt(menu, item, flags);
    if (entry == nullptr) return false;
    const MenuHandle subMenu = entry->subMenu;
    removeMenu(menu, item, flags);
    if (subMenu) destroyMenu(subMenu);
    return true;
}

bool MenuTable::modifyMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags, std::uintptr_t idOrSubMenu,
                           const std::string& text) {
    MenuEntry* entry = entryAt(menu, item, flags);
    if (entry == nullptr) return false;
    const DrawSurface* bitmap = entry->bitmap;
    *entry = makeEntry(flags, idOrSubMenu, text);
    entry->bitmap = bitmap;
    return true;
}

bool MenuTable::setMenuItemText(MenuHandle menu, std::uint32_t item, std::uint32_t flags, const std::string& text) {
    MenuEntry* entry = entryAt(menu, item, flags);
    if (entry == nullptr || entry->isSeparator()) return false;
    entry->text = text;
    return true;
}

bool MenuTable::setMenuItemBitmap(MenuHandle menu, std::uint32_t item, std::uint32_t flags, const DrawSurface* bitmap) {
    MenuEntry* entry = entryAt(menu, item, flags);
    if (entry == nullptr) return false;
    entry->bitmap = bitmap;
    return true;
}

int MenuTable::enableMenuItem(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
    MenuEntry* entry = entryAt(menu, item, flags);
    if (entry == nullptr) return -1;
    const int previous = static_cast<int>(entry->flags & (MF_GRAYED | MF_DISABLED));
    entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

int MenuTable::checkMenuItem(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
    MenuEntry* entry = entryAt(menu, item, flags);
    if (entry == nullptr) return -1;
    const int previous = static_cast<int>(entry->flags & MF_CHECKED);
    entry->flags = (entry->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

bool MenuTable::setMenuDefaultItem(MenuHandle menu, std::uint32_t item, bool byPosition) {
    NativeMenu* native = find(menu);
    if (native == nullptr) return false;
    for (MenuEntry& entry : native->entries) entry.flags &= ~MF_DEFAULT;
    for (std::size_t i = 0; i < native->entries.size(); ++i) {
        MenuEntry& entry = native->entries[i];
        if (byPosition ? i == item : (entry.id == item && !entry.isSeparator())) {
            entry.flags |= MF_DEFAULT;
            return true;
        }
    }
    return false;
}

int MenuTable::getMenuState(MenuHandle menu, std::uint32_t item, std::uint32_t flags) const {
    const MenuEntry* entry = entryAt(menu, item, flags);
    if (entry == nullptr) return -1;
    return static_cast<int>(entry->flags & (stateBits | MF_POPUP | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK));
}

std::string MenuTable::getMenuString(MenuHandle menu, std::uint32_t item, std::uint32_t flags) const {
    const MenuEntry* entry = entryAt(menu, item, flags);
    return entry == nullptr ? std::string() : entry->text;
}

int MenuTable::getMenuItemCount(MenuHandle menu) const {
    const NativeMenu* native = find(menu);
    return native == nullptr ? -1 : static_cast<int>(native->entries.size());
}

std::intptr_t MenuTable::getMenuItemId(MenuHandle menu, int position) const {
    const NativeMenu* native = find(menu);
    if (native == nullptr || position < 0 || position >= static_cast<int>(native->entries.size())) return -1;
    const MenuEntry& entry = native->entries[static_cast<std::size_t>(position)];
    return entry.subMenu ? -1 : static_cast<std::intptr_t>(entry.id);
}

MenuHandle MenuTable::getSubMenu(MenuHandle menu, int position) const {
    const NativeMenu* native = find(menu);
    if (native == nullptr || position < 0 || position >= static_cast<int>(native->entries.size())) return MenuHandle {};
    return native->entries[static_cast<std::size_t>(position)].subMenu;
}

}  // namespace win

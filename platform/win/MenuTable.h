#pragma once

// The window system's menus: bars shown in a window's non-client strip and
// popup menus, each a list of entries (text with its mnemonic marker and an
// optional tab and shortcut text, separator, or submenu) with their states.
// Commands are found in a menu or, like the native calls, in its submenus.
//
// A popup's entry for a submenu has the submenu's handle as its id, so a
// submenu entry can be enabled or checked by command too.

#include "platform/win/Handle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DrawSurface;

namespace win {

struct MenuEntry {
    // MF_* type and state bits (MF_POPUP, MF_SEPARATOR, MF_MENUBARBREAK,
    // MF_MENUBREAK, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_DEFAULT).
    std::uint32_t flags { 0 };
    std::uintptr_t id { 0 };
    std::string text;
    MenuHandle subMenu;
    // A picture shown beside the text; the caller keeps it alive.
    const DrawSurface* bitmap { nullptr };

    bool isSeparator() const;
    // Neither grayed nor disabled.
    bool isEnabled() const;
};

struct NativeMenu {
    bool popup { false };
    std::vector<MenuEntry> entries;
    // The window showing a bar.
    WindowHandle window;
    // While a menu loop tracks a bar: the entry shown selected (-1: none)
    // and whether it is shown pressed (its popup open).
    int hotIndex { -1 };
    bool hotPressed { false };
};

class MenuTable {
public:
    static constexpr int bySelf = -1;

    MenuHandle createMenu(bool popup);
    // Destroys the menu and, as natively, the submenus its entries hold.
    bool destroyMenu(MenuHandle menu);
    bool isMenu(MenuHandle menu) const { return find(menu) != nullptr; }
    NativeMenu* find(MenuHandle menu);
    const NativeMenu* find(MenuHandle menu) const;

    // flags hold MF_POPUP (idOrSubMenu is then the submenu's handle),
    // MF_SEPARATOR or a string, and the state and break bits.
    bool appendMenu(MenuHandle menu, std::uint32_t flags, std::uintptr_t idOrSubMenu, const std::string& text);
    // Inserts before the entry named by item (MF_BYPOSITION: a position,
    // count or beyond appends; else a command).
    bool insertMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags, std::uintptr_t idOrSubMenu,
                    const std::string& text);
    // Takes the entry out; a submenu survives.
    bool removeMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags);
    // Takes the entry out and destroys its submenu.
    bool deleteMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags);
    // Replaces type, id and text of the entry, keeping its bitmap.
    bool modifyMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags, std::uintptr_t idOrSubMenu,
                    const std::string& text);
    // Replaces only the text, as when an entry is renamed.
    bool setMenuItemText(MenuHandle menu, std::uint32_t item, std::uint32_t flags, const std::string& text);
    bool setMenuItemBitmap(MenuHandle menu, std::uint32_t item, std::uint32_t flags, const DrawSurface* bitmap);
    // The previous MF_GRAYED | MF_DISABLED bits, -1 for no such entry.
    int enableMenuItem(MenuHandle menu, std::uint32_t item, std::uint32_t flags);
    // The previous MF_CHECKED bit, -1 for no such entry.
    int checkMenuItem(MenuHandle menu, std::uint32_t item, std::uint32_t flags);
    // The one default entry of the menu (no entry: none).
    bool setMenuDefaultItem(MenuHandle menu, std::uint32_t item, bool byPosition);
    // The entry's flags, -1 for no such entry.
    int getMenuState(MenuHandle menu, std::uint32_t item, std::uint32_t flags) const;
    std::string getMenuString(MenuHandle menu, std::uint32_t item, std::uint32_t flags) const;
    int getMenuItemCount(MenuHandle menu) const;
    // The command id at the position; -1 for a submenu entry or no entry.
    std::intptr_t getMenuItemId(MenuHandle menu, int position) const;
    MenuHandle getSubMenu(MenuHandle menu, int position) const;

private:
    // The menu and position an entry is found at; by command the search goes into submenus.
    bool locate(MenuHandle menu, std::uint32_t item, std::uint32_t flags, MenuHandle& owner, int& position) const;
    MenuEntry* entryAt(MenuHandle menu, std::uint32_t item, std::uint32_t flags);
    const MenuEntry* entryAt(MenuHandle menu, std::uint32_t item, std::uint32_t flags) const;
    static MenuEntry makeEntry(std::uint32_t flags, std::uintptr_t idOrSubMenu, const std::string& text);

    std::map<std::uint32_t, std::unique_ptr<NativeMenu>> menus;
    // Menu handles lie above every command id, so a submenu entry, whose id is
    // its menu's handle, is never taken for a command.
    std::uint32_t nextId { 0x40000000u };
};

}  // namespace win

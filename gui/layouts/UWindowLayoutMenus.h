#pragma once

// What the window manager needs of the menu system: making a "Window
// Layouts" menu, filling one with items, and titling the Window menu. The
// menu layer provides it; without one the manager keeps no menus.

#include <string>
#include <vector>

class CmObject;

class UWindowLayoutMenus {
public:
    // One menu item; an item with an empty text is a separator.
    struct Item {
        std::string text;
        int commandId { 0 };
        bool checkable { false };
        bool checked { false };
        bool enabled { true };
        // The command the item stands for, which also gives it its key.
        std::string commandCategory;
        std::string commandName;

        bool isSeparator() const { return text.empty(); }
        bool operator==(const Item&) const = default;
    };

    UWindowLayoutMenus() = default;
    UWindowLayoutMenus(const UWindowLayoutMenus&) = delete;
    UWindowLayoutMenus& operator=(const UWindowLayoutMenus&) = delete;
    virtual ~UWindowLayoutMenus() = default;

    // A new empty menu with the title; null when none can be made.
    virtual CmObject* createMenu(const char* title) = 0;
    // Empties the menu and gives it the items.
    virtual void fillMenu(CmObject* menu, const std::vector<Item>& items) = 0;
    // The title of the Window menu of the application's menu bar (or of every
    // document window's bar when there is none), set only when it differs.
    virtual void setWindowMenuTitle(const char* title) = 0;
};

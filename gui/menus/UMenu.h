#pragma once

// A popup menu and its items: shown in the menu bar, as a submenu of an
// item, or as a context menu. It keeps its native menu in step with the
// items, gives every item a mnemonic letter no other item of the menu has,
// asks the items' targets whether they are enabled before it opens, and
// finds items by command id, tag, text and shortcut.

#include "collect/CmArray.h"
#include "collect/CmText.h"
#include "collect/FShared.h"
#include "gui/geometry/UPoint.h"
#include "platform/win/Handle.h"

#include <cstdint>
#include <vector>

class UBitmap;
class UController;
class UKeyCode;
class UMenuItem;
namespace win {
class WindowSystem;
}

class UMenu : public FShared {
    TARVEX_CLASS(UMenu)

    // Menu flags.
    static constexpr std::int32_t fixedFlag { 2 };
    static constexpr std::int32_t alwaysEnabledFlag { 4 };
    static constexpr std::int32_t enabledFlag { 8 };
    static constexpr std::int32_t columnBreakFlag { 16 };
    static constexpr std::int32_t barDisabledFlag { 32 };
    static constexpr int itemCapacity { 10 };
    static constexpr int itemGrowStep { 5 };

    // Titled "No Title" in the user's language, as the factory makes it.
    UMenu();
    explicit UMenu(const char* title);
    // Appends each text of the null-terminated list with tag 0 and no target.
    UMenu(const char* title, const char* const* itemTexts);
    UMenu(const UMenu&) = delete;
    UMenu& operator=(const UMenu&) = delete;
    // Tells the application, releases the items (and with them their
    // submenus) and destroys the native menu.
    ~UMenu() override;

    CmObject* clone() const override { return nullptr; }

    UMenuItem* appendItem(const char* text, std::int32_t tag, CmObject* target, UBitmap* icon = nullptr,
                          std::int32_t userData = 0);
    // Takes over the caller's reference of the menu.
    UMenuItem* appendSubMenu(UMenu* menu);
    UMenuItem* insertItem(int index, const char* text, std::int32_t tag, CmObject* target, UBitmap* icon = nullptr,
                          std::int32_t userData = 0);
    UMenuItem* insertSubMenu(UMenu* menu, int index);
    // Releases the item; false when it is not one of this menu's.
    bool removeItem(UMenuItem* item);
    void removeAll();
    // Depth first, a submenu's items before the item that opens it.
    UMenuItem* findItem(std::int32_t id, bool byTag) const;
    // This menu's items first, then each submenu's.
    UMenuItem* findItemByTag(std::int32_t tag) const;
    UMenuItem* findItemByText(const char* text) const;
    int getItemCount() const { return items.getCount(); }
    // Items of the submenus counted too.
    int getTotalItemCount() const;
    UMenuItem* getItemAt(int index) const;

    const CmText& getTitle() const { return title; }
    void setTitle(const char* text);
    std::int16_t getMnemonic() const { return mnemonic; }
    // The title's mnemonic, chosen by the bar showing the menu.
    void setMnemonic(int letter);
    win::MenuHandle getHandle() const { return handle; }
    // The id of the menu's entry in a parent menu or bar.
    std::uint32_t getCommandHandle() const { return commandHandle.id; }
    std::int32_t getMenuFlags() const { return menuFlags; }
    void setMenuFlags(std::int32_t flags) { menuFlags = flags; }
    bool isEnabled() const { return menuFlags & enabledFlag; }
    // The item or bar showing this menu, or null.
    CmObject* getOwner() const { return owner; }
    void setOwner(CmObject* newOwner) { owner = newOwner; }
    std::int32_t getColumnHeight() const { return columnHeight; }

    // A menu with alwaysEnabledFlag refuses to be disabled (false).
    bool setEnabled(bool enabled);
    // Asks the targets of the items that are not fixed and follows their
    // answers; answers the menu's own enabled flag (false while disabled with the bar).
    virtual bool update();
    void setBarDisabled(bool disabled);
    bool dispatchCommand(int commandId);
    // Chooses the item whose shortcut is the key (one with a character; case ignored).
    bool handleKey(const UKeyCode& key);
    bool setDefaultItem(UMenuItem* item);
    // Runs the menu as a context menu at a screen point: the item at
    // checkedIndex (-1: none) is checked, the item tagged defaultTag (0:
    // none) is the default. Answers the chosen item's position (its tag in
    // tag, when given), -1 when nothing was chosen.
    int trackPopup(const UPoint& screenPoint, int checkedIndex, std::int32_t* tag, std::int32_t defaultTag);

    // An item's text changed: mnemonics are chosen again and its entry follows.
    void itemTextChanged(UMenuItem* item);
    // The title with its mnemonic marked, as a bar or a parent menu shows it.
    void getDisplayTitle(CmText& out) const;
    // The mnemonic of each text in order: the first letter (exact case) no
    // earlier text took; 0 when none is left.
    static std::vector<int> chooseMnemonics(const std::vector<const char*>& texts);

    // The item and separator heights and the screen height every menu measures with.
    static int getItemHeight();
    static int getSeparatorHeight();

private:
    static win::WindowHandle popupOwner(win::WindowSystem& system, const UController& controller);
    UMenuItem* addItem(UMenuItem* item, int index);
    void renumber();
    void reassignMnemonics();
    // The column break flag for an item of that height: a column is full
    // when it grows past the screen's height.
    std::uint32_t accountHeight(int height, bool restartAtZero);
    void updateEntryInOwner();

    CmArray items { itemCapacity, itemGrowStep };
    CmText title;
    std::int16_t mnemonic { 0 };
    win::MenuHandle handle;
    win::MenuHandle commandHandle;
    CmObject* owner { nullptr };
    std::int32_t menuFlags { enabledFlag };
    std::int32_t columnHeight { 0 };
};

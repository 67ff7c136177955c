#pragma once

// The menu bar a frame window (or a window of its own) shows: the top-level
// menus, the dispatch of command ids and shortcut keys to their items, the
// refresh of the menus' states, greying during modal captures, and the
// Window menu, which lists the open windows and offers Close, Close All,
// Minimize All, Restore All, Tile and Cascade.

#include "collect/CmArray.h"
#include "collect/FShared.h"
#include "platform/win/Handle.h"

#include <cstdint>

class UKeyCode;
class UMenu;
class UWindow;
class UWindowMenu;

class UMenuBar : public FShared {
    TARVEX_CLASS(UMenuBar)

    static constexpr std::uint8_t attachedFlag { 1 };
    static constexpr std::uint8_t updateScheduledFlag { 2 };
    static constexpr int menuCapacity { 10 };
    static constexpr int menuGrowStep { 5 };

    UMenuBar();
    UMenuBar(const UMenuBar&) = delete;
    UMenuBar& operator=(const UMenuBar&) = delete;
    // Releases every menu, then the native bar.
    ~UMenuBar() override;

    CmObject* clone() const override { return nullptr; }
    // The Window menu's commands.
    int handleMessage(FMessage* message) override;

    // Puts bar in place of held: the old one detached and released, the new
    // one retained and attached to window (null: the frame window).
    static void exchange(UMenuBar*& held, UMenuBar* bar, UWindow* window);

    // Takes over the caller's reference of the menu.
    void addMenu(UMenu* menu);
    // The menu's items are never asked whether they are enabled.
    void addFixedMenu(UMenu* menu);
    void removeMenu(UMenu* menu);
    // Shows the bar on the window, the frame window for null.
    void attach(UWindow* window);
    void detach();
    bool isAttached() const { return barFlags & attachedFlag; }
    UWindow* getAttachedWindow() const { return attachedWindow; }
    // The edit view gets the command first; then the item with that id is chosen.
    virtual bool dispatchCommand(int commandId);
    // Consumes the key when an item has it as its shortcut.
    virtual bool handleKey(const UKeyCode& key);
    // Greys the bar and every menu's items (modal captures).
    virtual void setDisabled(bool disabled);
    // Brings every menu's item states up to date.
    virtual void updateMenus();
    void setUpdateScheduled(bool scheduled);

    bool addWindowMenu();
    UWindowMenu* getWindowMenu() const { return windowMenu; }
    void addWindowEntry(UWindow* window);
    void removeWindowEntry(UWindow* window);
    void updateWindowEntry(UWindow* window);

    int getMenuCount() const { return menus.getCount(); }
    UMenu* getMenuAt(int index) const;
    // The menu whose native menu is the handle, or null.
    UMenu* findMenuByHandle(win::MenuHandle menu) const;
    win::MenuHandle getHandle() const { return handle; }
    // A menu's title, mnemonic or state changed: its entry in the bar follows.
    void updateMenuEntry(UMenu* menu);
    void menuTitleChanged(UMenu* menu);

private:
    void reassignMnemonics();
    void redraw();
    win::WindowHandle nativeWindow() const;

    CmArray menus { menuCapacity, menuGrowStep };
    UWindowMenu* windowMenu { nullptr };
    std::uint8_t barFlags { 0 };
    win::MenuHandle handle;
    UWindow* attachedWindow { nullptr };
};

#pragma once

// What windows and the controller need of a menu bar: key equivalents, the
// command dispatch, its menus' states, attaching to a window and the
// entries of Window menus.

#include "collect/FShared.h"
#include "platform/win/Handle.h"

class UKeyCode;
class UWindow;

class UMenuBar : public FShared {
    TARVEX_CLASS(UMenuBar)

    // Puts bar in place of held: the old one detached and released, the new
    // one retained and attached to the native window.
    static void exchange(UMenuBar*& held, UMenuBar* bar, win::WindowHandle window);

    // Consumes the key when a menu item has it as its shortcut.
    virtual bool handleKey(const UKeyCode& key) = 0;
    // The item with that command id is chosen; false when none has it.
    virtual bool dispatchCommand(int commandId) = 0;
    // Brings every menu's item states up to date.
    virtual void updateMenus() = 0;
    // Shows the bar on a native window (a framework window's or the frame window).
    virtual void attach(win::WindowHandle window) = 0;
    virtual void detach() = 0;
    // A disabled bar opens no menu and takes no key.
    virtual void setDisabled(bool disabled) = 0;
    virtual void addWindowEntry(UWindow* window) = 0;
    virtual void removeWindowEntry(UWindow* window) = 0;
    virtual void updateWindowEntry(UWindow* window) = 0;
};

#pragma once

// The pool window's right-click menu when it has no menu bar of its own: the
// application's "Pool" menu copied whole, then the commands of the other
// menus (but File, Project and Edit) that the window offers at the moment.

class CmObject;
class GAction;
class UMenu;
class UMenuBar;
class UWindow;

class PPoolContextMenu {
public:
    static constexpr const char* menuTitle { "ContextMenu" };
    static constexpr const char* poolMenuTitle { "Pool" };
    static constexpr const char* titleJoint { " - " };

    // A new menu (the caller releases it) from the bar; the window answers the command queries.
    static UMenu* build(UMenuBar* bar, UWindow* window);

private:
    static void copyItems(UMenu* from, UMenu* into);
    static void collectOffered(UMenu* scanned, UMenu* into, UWindow* window, GAction* probe, bool& separatorDone);
    static bool isOffered(CmObject* target, UWindow* window, GAction* probe);
};

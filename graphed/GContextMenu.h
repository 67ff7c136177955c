#pragma once

// The builder of an editor's context menu: a popup to which the views under
// the click add plain items, items bound to commands and items bound to
// undoable actions, climbing from the clicked view outwards, and that is
// shown at the mouse for one right click.

#include "collect/FSharedHolder.h"
#include "gui/menus/UContextMenu.h"

#include <cstdint>
#include <vector>

class GAction;
class GApplication;
class UPoint;
class UView;
class UWindow;

class GContextMenu : public UContextMenu {
    TARVEX_CLASS(GContextMenu)

    static constexpr const char* editorTitle { "Popup Menu" };

    GContextMenu() = default;
    GContextMenu(const char* title, UWindow* owner);
    GContextMenu(const GContextMenu&) = delete;
    GContextMenu& operator=(const GContextMenu&) = delete;
    ~GContextMenu() override;

    CmObject* clone() const override { return nullptr; }
    // A chosen action item submits its action to the owner.
    int handleMessage(FMessage* message) override;

    UMenuItem* addItem(const char* text, std::int32_t tag, CmObject* target, UBitmap* icon = nullptr,
                       const UKeyCode* key = nullptr) override;
    int getItemCount() const override;
    UMenu* getMenu() const override { return menu; }
    // Takes over the caller's reference of the submenu.
    void addMenu(UMenu* submenu);
    // An item bound to a command of the command table (found or added) by the
    // editor application; nothing without one. A null title is the command's own.
    UMenuItem* addCommandItem(const char* category, const char* name, const char* title, std::int32_t tag,
                              UBitmap* icon = nullptr, const UKeyCode* key = nullptr);
    // The action is retained; its position among the action items is the item's tag.
    UMenuItem* addActionItem(GAction* action, const char* title, UBitmap* icon = nullptr,
                             const UKeyCode* key = nullptr);
    // Fills the menu from the view outwards and shows it; false when nothing was shown.
    bool popup(UView* view);

    // The running application when it is the editor framework's, else null.
    static GApplication* getEditorApplication();

private:
    // Asks the views from the clicked one outwards; false when one cancelled.
    bool askViews(UView* view, const UPoint& screenMouse);
    void removeTrailingSeparator(int separatorIndex);

    UMenu* menu { nullptr };
    UWindow* owner { nullptr };
    std::vector<FSharedHolder<GAction>> actions;
};

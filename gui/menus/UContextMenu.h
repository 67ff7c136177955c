#pragma once

// A context menu being filled by the views under a right click: the
// interface a view of this library sees in the context-menu message (the
// editor framework above builds the menu and shows it).

#include "collect/CmObject.h"

#include <cstdint>

class UBitmap;
class UKeyCode;
class UMenu;
class UMenuItem;

class UContextMenu : public CmObject {
public:
    static constexpr std::int32_t contextMenuMessage { 2005 };
    static constexpr const char* contextMenuAttribute { "ContextMenu" };
    static constexpr const char* baseViewAttribute { "BaseView" };
    static constexpr const char* whereAttribute { "Where" };
    static constexpr const char* separatorText { "-" };

    // Choosing the item sends the menu-chosen message with "Tag" to the target;
    // "-" makes a separator. Null when there is no popup.
    virtual UMenuItem* addItem(const char* text, std::int32_t tag, CmObject* target, UBitmap* icon = nullptr,
                               const UKeyCode* key = nullptr) = 0;
    virtual int getItemCount() const = 0;
    virtual UMenu* getMenu() const = 0;
};

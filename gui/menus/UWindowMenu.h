#pragma once

// The standard Window menu of a menu bar: its fixed commands (their target
// is the bar), then one entry per open window, which chooses the window.
// Windows beyond the ten entries the menu holds wait in an overflow list and
// take the place of an entry that goes. Indented entries show windows owned
// by others right after their owner.

#include "collect/CmLinkedList.h"
#include "gui/menus/UMenu.h"

class UMenuBar;
class UMenuItem;
class UWindow;

class UWindowMenu : public UMenu {
public:
    // Tags of the fixed items.
    static constexpr std::int32_t closeTag { -997 };
    static constexpr std::int32_t closeAllTag { -998 };
    static constexpr std::int32_t minimizeAllTag { -1000 };
    static constexpr std::int32_t restoreAllTag { -999 };
    static constexpr std::int32_t tileHorizontallyTag { -994 };
    static constexpr std::int32_t tileVerticallyTag { -993 };
    static constexpr std::int32_t cascadeTag { -992 };
    static constexpr std::int32_t windowEntryTag { -995 };
    // A menu with this many window entries is full.
    static constexpr int maxWindowEntries { 10 };
    // An entry is indented by this for every owner above its window.
    static constexpr const char* indentText { "  " };

    static constexpr const char* titleText { "Window" };
    static constexpr const char* closeText { "Close" };
    static constexpr const char* closeAllText { "Close All" };
    static constexpr const char* minimizeAllText { "Minimize All" };
    static constexpr const char* restoreAllText { "Restore All" };
    static constexpr const char* tileHorizontallyText { "Tile Horizontally" };
    static constexpr const char* tileVerticallyText { "Tile Vertically" };
    static constexpr const char* cascadeText { "Cascade" };

    // The fixed items, their target the bar.
    explicit UWindowMenu(UMenuBar* bar);

    void addWindowEntry(UWindow* window);
    void removeWindowEntry(UWindow* window);
    void updateWindowEntry(UWindow* window);

    int getFirstWindowIndex() const { return firstWindowIndex; }
    int getWindowEntryCount() const { return getItemCount() - firstWindowIndex; }
    // The window of the entry at index, null for a fixed item.
    UWindow* getWindowAt(int index) const;
    const CmLinkedList& getOverflowWindows() const { return overflowWindows; }
    int indexOfWindow(const UWindow* window) const;

private:
    bool isFull() const { return getWindowEntryCount() >= maxWindowEntries; }
    bool isIndented(const UWindow* window) const;
    void entryText(const UWindow* window, CmText& out) const;
    int ownerDepth(const UWindow* window) const;
    // The index an owned window's entry goes to: after the last entry of its
    // owner or of a window owned (further up) by it.
    int placeFor(const UWindow* window) const;

    UMenuBar* bar { nullptr };
    CmLinkedList overflowWindows;
    int firstWindowIndex { 0 };
};

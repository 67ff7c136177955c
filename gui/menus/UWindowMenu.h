#pragma once

// The standard Window menu of a menu bar: its fixed commands (their target
// is the bar), then one entry per open window, which chooses the window.
// Windows beyond the ten entries the menu holds wait in an overflow list and
// take the place of an entry that goes. Indented entries show windows owned
// by others right after their owner.

#include "collect/CmLinkedList.h"
#include "collect/UTranslationRecord.h"
#include "gui/menus/UMenu.h"

#include <algorithm>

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
    static constexpr std::int32_t windowsBrowserTag { -996 };
    static constexpr std::int32_t windowEntryTag { -995 };
    // A menu with this many window entries is full.
    static constexpr int maxWindowEntries { 10 };
    // An entry is indented by this for every owner above its window.
    static constexpr const char* indentText { "  " };

    // The user interface's texts, translated when first shown.
    static UTranslationRecord titleText;
    static UTranslationRecord closeText;
    static UTranslationRecord closeAllText;
    static UTranslationRecord minimizeAllText;
    static UTranslationRecord restoreAllText;
    static UTranslationRecord tileHorizontallyText;
    static UTranslationRecord tileVerticallyText;
    static UTranslationRecord cascadeText;
    static UTranslationRecord windowsBrowserText;

    // Opens the windows browser, which lives above the menus; without one the item stays disabled.
    using BrowserOpener = void (*)();
    static void setBrowserOpener(BrowserOpener opener) { browserOpener = opener; }
    static BrowserOpener getBrowserOpener() { return browserOpener; }

    // The fixed items, their target the bar.
    explicit UWindowMenu(UMenuBar* bar);

    // Brings the commands' enabled states and the mark of the active
    // document window up to date first.
    bool update() override;

    void addWindowEntry(UWindow* window);
    void removeWindowEntry(UWindow* window);
    void updateWindowEntry(UWindow* window);

    // The window entries start here, after a separator that is there only
    // while the menu lists a window.
    int getFirstWindowIndex() const { return firstWindowIndex; }
    int getWindowEntryCount() const { return std::max(0, getItemCount() - firstWindowIndex); }
    // The window of the entry at index, null for a fixed item.
    UWindow* getWindowAt(int index) const;
    const CmLinkedList& getOverflowWindows() const { return overflowWindows; }
    int indexOfWindow(const UWindow* window) const;

private:
    // The commands that need a window to work on.
    static constexpr std::int32_t windowCommandTags[] { closeAllTag,         minimizeAllTag,    restoreAllTag,
                                                        tileHorizontallyTag, tileVerticallyTag, cascadeTag };

    // The separator above the window entries comes with the first and goes with the last.
    void showListSeparator(bool shown);
    bool isFull() const { return getWindowEntryCount() >= maxWindowEntries; }
    bool isIndented(const UWindow* window) const;
    void entryText(const UWindow* window, CmText& out) const;
    int ownerDepth(const UWindow* window) const;
    // The index an owned window's entry goes to: after the last entry of its
    // owner or of a window owned (further up) by it.
    int placeFor(const UWindow* window) const;

    static inline BrowserOpener browserOpener { nullptr };

    UMenuBar* bar { nullptr };
    CmLinkedList overflowWindows;
    int firstWindowIndex { 0 };
};

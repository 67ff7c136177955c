#pragma once

// The grid of the foreign (LV2) plug-ins the host offers, one row per entry of the
// plug-in list: the "Use Plugin" check box, the number of effect slots holding the
// plug-in ("-" for none), its name and its library's path. The list window and the
// plug-in information window show it.

#include "gui/views/UView.h"

#include <functional>
#include <string>
#include <vector>

class UMatrixView;
class UMenu;

class AFXFilterView : public UView {
    TARVEX_CLASS(AFXFilterView)

    static constexpr int checkColumnWidth = 17;
    static constexpr int usesColumnWidth = 20;
    static constexpr int nameColumnWidth = 140;
    static constexpr int pathColumnWidth = 350;
    static constexpr std::uint32_t gridFlags = 0xB00;
    static constexpr int rowHeight = 16;
    static constexpr int insertSlotsCounted = 4;
    // Entries recounted at each tick.
    static constexpr int recountPerTick = 10;

    AFXFilterView() = default;
    // Counts every entry's uses.
    AFXFilterView(const URect& frame, const char* title);
    // Null when the list holds no plug-in.
    static AFXFilterView* make(const URect& frame, const char* title);

    // The effects (sends, master inserts, channel inserts) holding the entry's plug-in, by
    // name without regard to case, among those of the translated kind: their number, and
    // with texts, where each is ("ZSP Send Effect, Slot 1", ...).
    static int countUses(const std::string& name, std::vector<std::string>* places = nullptr);
    // The places of the row's plug-in in a popup menu below the clicked cell, when it has any.
    void showUses(int row, const URect& cell);
    // How the popup is run; the menu's own popup unless replaced (tests look at the menu).
    using MenuRunner = std::function<void(UMenu& menu, const UPoint& screenPoint)>;
    static MenuRunner setMenuRunner(MenuRunner runner);
    // The grid's mouse buttons: a click with this one held shows the places in any column.
    static constexpr int rightButtonBit = 4;
    // A click in the check box column: the switch flips and the manager follows.
    void flipUse(int row);
    UMatrixView* getGrid() const { return grid; }
    // Recounts the uses of the next entries, going round the list, and redraws the rows
    // whose count changed.
    bool tick() override;

private:
    UMatrixView* grid { nullptr };
    int nextRecount { 0 };
};

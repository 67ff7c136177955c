#pragma once

// The grid of the foreign (LV2) plug-ins the host offers, one row per entry of the
// plug-in list: the "Use Plugin" check box, the number of effect slots holding the
// plug-in ("-" for none), its name and its library's path. The list window and the
// plug-in information window show it.

#include "gui/views/UView.h"

#include <string>

class UMatrixView;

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

    // The number of effects (sends, master inserts, channel inserts) holding the entry's
    // plug-in, by name without regard to case, among those of the translated kind.
    static int countUses(const std::string& name);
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

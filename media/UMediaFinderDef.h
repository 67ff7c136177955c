#pragma once

// Draws the media finder's result rows: the medium's (or region's) icon and
// name, its information text and the path of its first file.

#include "gui/windows/UFinderDef.h"

class UBitmap;

class UMediaFinderDef : public UFinderDef {
    TARVEX_CLASS(UMediaFinderDef)

    enum Column : int { nameColumn, infoColumn, pathColumn };
    static constexpr int iconGap { 3 };

    explicit UMediaFinderDef(UFinder* finder = nullptr) : UFinderDef(finder) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;

private:
    // The icon at the left, vertically centred when lower than the cell; answers where the text starts.
    static int drawIcon(UDrawPort* port, const URect& place, UBitmap* icon);
};

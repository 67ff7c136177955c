#pragma once

// A scrolling list of MIDI ports, each with a tick box: ticking a port adds it
// to the caller's list of chosen ports, unticking takes it out again.

#include "gui/grid/UMatrixView.h"

#include <cstdint>

class CmContainer;
class PPort;

class PMidiPortSelector : public UMatrixView {
    TARVEX_CLASS(PMidiPortSelector)

    static constexpr std::uint32_t addedStyle { 0x2020A };
    static constexpr int tickColumn { 0 };
    static constexpr int nameColumn { 1 };
    static constexpr int tickWidth { 25 };
    static constexpr int nameWidth { 300 };
    // Colour indices of the tick box.
    static constexpr int boxFillColor { 1 };
    static constexpr int boxFrameColor { 0 };
    static constexpr int crossColor { 18 };

    PMidiPortSelector() = default;
    // Neither container is owned; both must outlive the view.
    PMidiPortSelector(const URect& frame, std::uint32_t style, CmContainer* ports, CmContainer* chosen);

    CmObject* clone() const override { return nullptr; }

    PPort* portAt(int row) const;
    bool isChosen(int row) const;
    // What a click on a cell does: a tick box turns its port in or out of the chosen list.
    bool clickCell(int column, int row);
    // The tick box of a cell, and whether a cross is drawn in it.
    static URect tickBoxOf(const URect& cell);

private:
    CmContainer* ports { nullptr };
    CmContainer* chosen { nullptr };
};

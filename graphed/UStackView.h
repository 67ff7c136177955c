#pragma once

// The grid of the edit history: a plain grid (no row selection) whose cell
// area takes the keyboard focus, so that the marker keys reach the data
// source, which also takes the presses that drag the marker.

#include "gui/grid/UMatrixView.h"

class UStackView : public UMatrixView {
    TARVEX_CLASS(UStackView)

    static constexpr std::uint32_t stackStyle { verticalBarFlag | horizontalBarFlag | borderFlag | headerFlag };

    UStackView() = default;
    UStackView(const URect& frame, UMatrixDef* def, UColumnList* list);
};

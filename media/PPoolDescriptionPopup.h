#pragma once

// The popup that shows a medium's description text directly above its Info
// cell, laid out in lines; it closes when it loses the activation.

#include "gui/windows/UPopupWindow.h"

class UPoint;

class PPoolDescriptionPopup : public UPopupWindow {
    TARVEX_CLASS(PPoolDescriptionPopup)

    static constexpr int fontIndex { 1 };
    static constexpr int marginMetric { 0 };
    // Text views keep this much room left and right of their text.
    static constexpr int textViewMargin { 4 };

    PPoolDescriptionPopup() = default;
    // cellTopLeft in screen coordinates: the popup's bottom left corner.
    PPoolDescriptionPopup(const char* text, const UPoint& cellTopLeft);

private:
    static URect frameFor(const char* text, const UPoint& cellTopLeft);
};

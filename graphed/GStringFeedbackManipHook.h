#pragma once

// Shows a small text box next to the mouse while a manipulation moves (a
// position, a length), removing it before each move and at the end.

#include "graphed/GManipulationHook.h"
#include "gui/geometry/URect.h"

#include <functional>

class CmText;
class UView;

class GStringFeedbackManipHook : public GManipulationHook {
    TARVEX_CLASS(GStringFeedbackManipHook)

    // The box lies this far right of the point, and this much plus its height below it.
    static constexpr int boxOffsetX { 15 };
    static constexpr int boxOffsetY { 2 };
    static constexpr int textMargin { 5 };
    static constexpr int fontIndex { 5 };
    static constexpr int textColorIndex { 0 };
    static constexpr int fillColorIndex { 1 };

    // Fills the text for the view and point; false when nothing is to be shown.
    using TextSource = std::function<bool(UView* view, const UPoint& point, CmText& text)>;

    GStringFeedbackManipHook() = default;
    explicit GStringFeedbackManipHook(TextSource source) : textSource(std::move(source)) { }

    void onPhase(GManipulator* manipulator, const UPoint& point) override;

    const URect& getShownRect() const { return shown; }

private:
    void removeBox(UView* view);
    void drawBox(UView* view, const UPoint& point, const char* text);

    TextSource textSource;
    URect shown;
};

#pragma once

// Auto-scrolling during a drag: scrolls the nearest enclosing scroll view
// while the mouse is near the edge of the visible area.

#include "collect/CmObject.h"

class UScrollView;
class UView;

class UScroller : public CmObject {
    TARVEX_CLASS(UScroller)

    static constexpr int defaultMargin { 20 };

    UScroller() = default;
    explicit UScroller(int margin) : margin(margin) { }

    void reset();
    // Finds the scroll view and the steps that bring the mouse's
    // surroundings (the margin around it) into view; true when any are due.
    bool computeAutoScroll(UView* view);
    // Scrolls by the steps and lets the view follow at once.
    void applyAutoScroll();
    // A drag that ended without a drop; nothing to undo.
    void dragEnded() { }

    UScrollView* getScrollView() const { return scrollView; }
    int getHorizontalSteps() const { return horizontalSteps; }
    int getVerticalSteps() const { return verticalSteps; }

private:
    UScrollView* scrollView { nullptr };
    int margin { defaultMargin };
    int horizontalSteps { 0 };
    int verticalSteps { 0 };
};

#pragma once

// The frame of the tempo ruler beside the tempo lane: a scroll view without
// bars that holds the scale and scrolls with the lane.

#include "gui/views/UView.h"

class PTempoScale;
class UScrollView;

class PTempoScaleView : public UView {
    TARVEX_CLASS(PTempoScaleView)

    static constexpr int frameInset { 2 };
    static constexpr int backgroundBrush { 12 };

    PTempoScaleView() = default;
    // The scroll view leaves topInset and bottomInset free, so that the scale lines up with the lane.
    PTempoScaleView(const URect& frame, int topInset, int bottomInset);

    bool drawContent(const URect& updateRect) override;

    UScrollView* getScrollView() const { return scroller; }
    PTempoScale* getScale() const { return scale; }

private:
    UScrollView* scroller { nullptr };  // a subview
    PTempoScale* scale { nullptr };  // the scroll view's content
};

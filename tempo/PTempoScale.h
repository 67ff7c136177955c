#pragma once

// The tempo ruler: a vertical scale in beats per minute, 300 at the top and
// 0 at the bottom on the tempo lane's linear scale, whose labelled lines are
// as far apart as their labels need. The tempo lane draws its grid with the
// same step and keeps the scale as high as itself.

#include "gui/views/UView.h"

class PTempoScale : public UView {
    TARVEX_CLASS(PTempoScale)

    static constexpr int highestTempo { 300 };
    // Room between labels beyond the label's own height.
    static constexpr int labelGap { 5 };
    static constexpr int labelFont { 2 };
    // The digits' colour: named colour 0, black.
    static constexpr int labelColor { 0 };
    static constexpr int tenLineColor { 9 };
    static constexpr int lineColor { 7 };
    static constexpr int labelFlags { 18 };
    static constexpr int labelMargin { 2 };
    static constexpr const char* measuredLabel { "100" };

    PTempoScale() = default;
    explicit PTempoScale(const URect& frame) : UView(frame, nullptr) { }

    bool drawContent(const URect& updateRect) override;

    // The step in beats per minute between labelled lines for the scale's height.
    int getStep() const;
    // The step for a height and the height of the label "100": the smallest
    // of 1, 2, 5 and 10 that leaves room for the labels, else 30.
    static int stepFor(int height, int labelHeight);
    // The height of "100" in the label font.
    int labelHeight() const;
};

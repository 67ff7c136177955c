#pragma once

// The pitch curve's editor: a curve editor over the waveform of the work range,
// with a line at every semitone step, the selected point marked, and a vertical
// line that follows a running pass.

#include "collect/FSharedHolder.h"
#include "engine/MCurveEditor.h"

#include <cstdint>

class PAudioClip;
class PAudioClipViewer;
class UValue;

class SkCurveEditor : public MCurveEditor {
    TARVEX_CLASS(SkCurveEditor)

    // The first and last points stay at the ends of x and move only in y.
    static constexpr std::int16_t endpointMode { 2 };
    static constexpr int gridColor { 6 };
    static constexpr int lineColor { 0 };
    static constexpr int selectedColor { 12 };

    SkCurveEditor() = default;
    // The position value is retained; the editor follows its changes.
    SkCurveEditor(const URect& frame, PAudioClip* clip, MInterpolator* curve, UValue* position);
    SkCurveEditor(const SkCurveEditor&) = delete;
    ~SkCurveEditor() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;

    void setRangeStart(std::int64_t frame);
    void setRangeLength(std::int64_t frames);
    void setGridLineCount(int count);
    int getGridLineCount() const { return gridLines; }
    // Replaces the selected point by one at the same x and this y.
    void setSelectedPointY(double y);
    // The curve at the selected point's x, or -1 without a selected point.
    double getSelectedPointY() const;
    // Every point goes; a flat curve at y (three points for a spline) remains.
    void resetCurve(double y);
    void selectPoint(int index);
    PAudioClipViewer* getClipViewer() const { return clipViewer; }

private:
    PAudioClipViewer* clipViewer { nullptr };
    FSharedHolder<UValue> position;
    int gridLines { 1 };
    int selected { -1 };
};

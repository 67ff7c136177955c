#pragma once

// A thin time view over an editor's whole time range that marks the part
// the editor shows. Dragging the marker scrolls the editor, dragging one of
// its ends changes the visible range, and a drag in the upper half spans a
// new one. It follows the editor's visible start and end values.

#include "collect/FSharedHolder.h"
#include "timeedit/PTimeView.h"

#include <cstdint>

class PTimeEditor;
class TTimeValue;

class PTimeOverview : public PTimeView {
    TARVEX_CLASS(PTimeOverview)

    // A marker narrower than this is drawn as two lines.
    static constexpr int thinMarkerWidth { 3 };
    // Presses this near an end of the marker move only that end.
    static constexpr int endZone { 10 };
    // Named colours of the marker's outer and inner outline.
    static constexpr int outerColour { 18 };
    static constexpr int innerColour { 19 };

    // The factory form, without values.
    PTimeOverview();
    // Follows the editor's visible start and end values.
    PTimeOverview(const URect& frame, CmObject* model, PTimeEditor* editor);
    ~PTimeOverview() override;

    // The editor shows the range of the start and end values.
    void applyVisibleRange();

    // Redraws when the start or the end value changed; ignores the rest.
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;
    // Drags the marker, one of its ends, or a new range; always true.
    bool mouseDown(const UPoint& point) override;
    bool layoutSubviews(const URect& oldClientRect) override;

    // The marker's left and right columns; false without values.
    bool getMarkerColumns(int& left, int& right) const;
    // The rubber band's mode for a press: whole marker, an end, or a new span.
    std::uint16_t bandModeAt(const UPoint& point, int left, int right) const;
    TTimeValue* getStartValue() const { return startValue.get(); }
    TTimeValue* getEndValue() const { return endValue.get(); }

private:
    URect trackBand(const URect& from, const UPoint& press, std::uint16_t mode);
    void showColumns(int left, int right);

    FSharedHolder<TTimeValue> startValue;
    FSharedHolder<TTimeValue> endValue;
};

#pragma once

// A ruler over a page view: ticks every unit, every five and every ten
// units, the tens labelled. A unit is a millimetre, or a tenth of an inch
// where the user's locale measures in inches (the labels then count inches
// and carry two apostrophes).

#include "gui/views/UView.h"

#include <vector>

class UValue;
class UZoomValue;

class UScaleView : public UView {
    TARVEX_CLASS(UScaleView)

    // Screen pixels per millimetre without a zoom value.
    static constexpr double defaultZoom { 4.0 };
    // Millimetres per tenth of an inch, as the ruler counts them.
    static constexpr double inchUnitFactor { 160.0 / 63.0 };
    static constexpr const char* inchSuffix { "''" };
    static constexpr const char* labelFormat { "%d%s" };
    static constexpr int fontIndex { 2 };
    static constexpr int brushIndex { 1 };
    // A pass whose step is this many pixels or fewer is left out.
    static constexpr int minimumTickSpacing { 5 };
    // About this many pixels between labels.
    static constexpr double labelSpacing { 50.0 };

    UScaleView() = default;
    // The zoom value is retained; null draws at the default zoom.
    UScaleView(const URect& frame, UZoomValue* zoom);
    UScaleView(const UScaleView&) = delete;
    UScaleView& operator=(const UScaleView&) = delete;
    ~UScaleView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;

    // The x of the ruler's zero, pixels.
    void setOrigin(int pixels);
    int getOrigin() const { return origin; }
    // The horizontal scroll position the ruler follows; retained, may be null.
    void setScrollValue(UValue* value);
    double getUnitFactor() const { return unitFactor; }
    void setUnitFactor(double factor) { unitFactor = factor; }
    const char* getLabelSuffix() const { return unitFactor == 1.0 ? "" : inchSuffix; }
    // Pixels per ruler unit.
    double getPixelsPerUnit() const;
    // The labelled ticks' numbers and positions within [left, right), as drawn.
    struct Label {
        int number { 0 };
        int x { 0 };
    };
    std::vector<Label> labelsBetween(int left, int right) const;

private:
    double zeroPosition() const;
    template <class Visit>
    void walkTicks(int left, int right, int units, Visit visit) const;

    UZoomValue* zoom { nullptr };
    std::int32_t origin { 0 };
    UValue* scrollValue { nullptr };
    double unitFactor { 1.0 };
};

#pragma once

// A level bar whose parts (filled, empty, frame) are painted by a drawing
// function its creator supplies, with an optional peak marker.

#include "gui/controls/UControl.h"

#include <cstdint>

class UDrawPort;

class UBarScale : public UControl {
    TARVEX_CLASS(UBarScale)

    // Style bits.
    static constexpr std::uint32_t vertical { 0x02 };
    // Parts the drawing function is asked for; the filled part also draws the peak marker.
    static constexpr int emptyPart { 3 };
    static constexpr int filledPart { 4 };
    static constexpr int framePart { 5 };
    static constexpr int peakMarkerSize { 2 };

    using DrawFunction = void (*)(int part, UBarScale* scale, UDrawPort& port, const URect& rect);

    UBarScale() = default;
    // The peak value (may be null) is followed, not retained.
    UBarScale(const URect& frame, std::uint32_t style, DrawFunction draw, UValue* value, UValue* peakValue);
    ~UBarScale() override;

    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool drawContent(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;

    void setPeakValue(UValue* value);
    UValue* getPeakValue() const { return peakValue; }
    URect filledRect() const;
    URect emptyRect(const URect& filled) const;
    URect peakRect() const;

private:
    std::uint32_t style { 0 };
    DrawFunction draw { nullptr };
    UValue* peakValue { nullptr };
};

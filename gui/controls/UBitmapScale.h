#pragma once

// A bitmap level meter or fader: the scale up to the value is cut from a lit
// bitmap, the rest from an unlit one, an optional peak value adds a 2-pixel
// marker, and, when allowed, the mouse drags the value (Shift for fine steps).

#include "gui/controls/UControl.h"

#include <cstdint>

class UBitmap;

class UBitmapScale : public UControl {
    TARVEX_CLASS(UBitmapScale)

    // Flag bits.
    static constexpr std::uint32_t vertical { 0x01 };
    static constexpr std::uint32_t draggable { 0x02 };
    static constexpr int transferMode { 4 };
    static constexpr int peakMarkerSize { 2 };
    // Shift moves the value by this fraction of the mouse's distance.
    static constexpr int fineDivisor { 10 };

    UBitmapScale() = default;
    // The bitmaps are not owned.
    UBitmapScale(const URect& frame, UValue* value, std::uint32_t flags, UBitmap* lit, UBitmap* unlit,
                 const UPoint& unlitOffset);
    // Follows the peak value too (not retained).
    UBitmapScale(const URect& frame, UValue* value, UValue* peakValue, std::uint32_t flags, UBitmap* lit,
                 UBitmap* unlit, const UPoint& unlitOffset);
    ~UBitmapScale() override;

    // A change of the peak redraws the scale; its end is forgotten.
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;

    UValue* getPeakValue() const { return peakValue; }
    // The value position (from the minimum) a mouse point stands for.
    int positionAt(const UPoint& point) const;
    // The three parts drawn for the current value and peak.
    URect litRect() const;
    URect unlitRect(const URect& lit) const;
    URect peakRect() const;

private:
    void dragValue(const UPoint& press);

    UBitmap* lit { nullptr };
    UBitmap* unlit { nullptr };
    UPoint unlitOffset;
    std::uint32_t flags { 0 };
    UValue* peakValue { nullptr };
};

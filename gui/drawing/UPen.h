#pragma once

// How lines are drawn: raster mode, dotted or solid, width in device pixels
// and colour.

#include "gui/drawing/UColor.h"

#include <cstdint>

class UPen : public CmObject {
    TARVEX_CLASS(UPen)

    static constexpr std::int16_t modeCopy { 0 };
    // The pen colour is OR-ed onto the pixels.
    static constexpr std::int16_t modeMerge { 1 };
    // Drawing twice restores the pixels: rubber bands and drag outlines.
    static constexpr std::int16_t modeNotXor { 2 };
    static constexpr std::int16_t styleSolid { 0 };
    // Any other style draws dotted.
    static constexpr std::int16_t styleDotted { 1 };

    UPen() = default;
    explicit UPen(int namedIndex) : color(namedIndex) { }
    explicit UPen(const UColor& color) : color(color) { }
    UPen(const UPen& other) = default;
    UPen& operator=(const UPen& other) = default;

    CmObject* clone() const override;

    std::int16_t getMode() const { return mode; }
    void setMode(std::int16_t newMode) { mode = newMode; }
    std::int16_t getStyle() const { return style; }
    void setStyle(std::int16_t newStyle) { style = newStyle; }
    std::int32_t getWidth() const { return width; }
    void setWidth(std::int32_t newWidth) { width = newWidth; }
    const UColor& getColor() const { return color; }
    void setColor(const UColor& newColor) { color = newColor; }

private:
    std::int16_t mode { modeCopy };
    std::int16_t style { styleSolid };
    std::int32_t width { 1 };
    UColor color;
};

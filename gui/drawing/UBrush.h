#pragma once

// How areas are filled: a colour, or a bitmap tiled over the area.

#include "gui/drawing/UColor.h"

#include <cstdint>

class UBitmap;

class UBrush : public CmObject {
    TARVEX_CLASS(UBrush)

    // Named colour 1.
    UBrush();
    explicit UBrush(int namedIndex) : color(namedIndex) { }
    explicit UBrush(const UColor& color) : color(color) { }
    // Retains the pattern; the colour is named colour 0.
    explicit UBrush(UBitmap* pattern);
    // Retains the other's pattern.
    UBrush(const UBrush& other);
    UBrush& operator=(const UBrush& other) {
        assign(other);
        return *this;
    }
    ~UBrush() override;

    CmObject* clone() const override;

    // Copies colour, mode and style and shares the other's pattern.
    void assign(const UBrush& other);
    // Releases the old pattern and retains the new one (or none).
    void setPattern(UBitmap* bitmap);
    UBitmap* getPattern() const { return pattern; }
    const UColor& getColor() const { return color; }
    void setColor(const UColor& newColor) { color = newColor; }
    // Mode and style are kept and copied; filling uses only colour and pattern.
    std::int16_t getMode() const { return mode; }
    void setMode(std::int16_t newMode) { mode = newMode; }
    std::int16_t getStyle() const { return style; }
    void setStyle(std::int16_t newStyle) { style = newStyle; }

private:
    std::int16_t mode { 0 };
    std::int16_t style { 1 };
    UColor color;
    UBitmap* pattern { nullptr };
};

#pragma once

// A pen of the drawing layer: how lines and outlines are drawn.

#include "platform/draw/DrawTypes.h"

enum class DrawPenStyle { solid, dot, null };

class DrawPen {
public:
    // Width 1 draws exact one-pixel lines; wider pens are drawn as shapes,
    // with flat ends when flatEnds is set and round ends otherwise.
    DrawPen(DrawPenStyle style, int width, DrawColor color, bool flatEnds = false);
    DrawPen(const DrawPen&) = delete;
    DrawPen& operator=(const DrawPen&) = delete;

    // Stock pens exist for the whole run and are never deleted.
    static DrawPen* blackPen();
    static DrawPen* nullPen();
    // How many pens were made since the program started (stock pens aside).
    static int getCreatedCount() { return createdCount; }

    DrawPenStyle getStyle() const { return style; }
    int getWidth() const { return width; }
    DrawColor getColor() const { return color; }
    bool hasFlatEnds() const { return flatEnds; }
    // A pen of at most one pixel is drawn pixel by pixel.
    bool isThin() const { return width <= 1 || style == DrawPenStyle::dot; }

private:
    struct Stock { };
    DrawPen(Stock, DrawPenStyle style, DrawColor color);

    static inline int createdCount { 0 };

    DrawPenStyle style { DrawPenStyle::solid };
    int width { 1 };
    DrawColor color { 0 };
    bool flatEnds { false };
};

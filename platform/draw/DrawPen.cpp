#include "platform/draw/DrawPen.h"

DrawPen::DrawPen(DrawPenStyle style, int width, DrawColor color, bool flatEnds)
    : style(style), width(width < 1 ? 1 : width), color(color & 0xFFFFFFu), flatEnds(flatEnds) {
    ++createdCount;
}

DrawPen::DrawPen(Stock, DrawPenStyle style, DrawColor color) : style(style), color(color) {
}

DrawPen* DrawPen::blackPen() {
    static DrawPen pen(Stock {}, DrawPenStyle::solid, 0);
    return &pen;
}

DrawPen* DrawPen::nullPen() {
    static DrawPen pen(Stock {}, DrawPenStyle::null, 0);
    return &pen;
}

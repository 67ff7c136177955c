#include "platform/draw/DrawBrush.h"

DrawBrush::DrawBrush(DrawColor color) : color(color & 0xFFFFFFu) {
    ++createdCount;
}

DrawBrush* DrawBrush::whiteBrush() {
    static DrawBrush brush(Stock {}, 0xFFFFFF, false);
    return &brush;
}

DrawBrush* DrawBrush::nullBrush() {
    static DrawBrush brush(Stock {}, 0, true);
    return &brush;
}

#pragma once

// Plain points, rectangles, colours and raster modes of the drawing layer.

#include <cstdint>

struct DrawPoint {
    int x { 0 };
    int y { 0 };

    bool operator==(const DrawPoint&) const = default;
};

// Covers left <= x < right, top <= y < bottom.
struct DrawRect {
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };

    static DrawRect ofSize(int x, int y, int width, int height) { return { x, y, x + width, y + height }; }

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    DrawPoint topLeft() const { return { left, top }; }
    bool isEmpty() const { return left >= right || top >= bottom; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool contains(DrawPoint p) const { return contains(p.x, p.y); }
    DrawRect intersected(const DrawRect& other) const;
    DrawRect offsetBy(int dx, int dy) const { return { left + dx, top + dy, right + dx, bottom + dy }; }
    bool operator==(const DrawRect&) const = default;
};

// 0x00RRGGBB.
using DrawColor = std::uint32_t;

constexpr DrawColor drawRgb(int red, int green, int blue) {
    return (static_cast<DrawColor>(red & 0xFF) << 16) | (static_cast<DrawColor>(green & 0xFF) << 8) |
           static_cast<DrawColor>(blue & 0xFF);
}

// How a pen's pixels combine with the pixels already there.
enum class DrawRop2 { copyPen, mergePen, notXorPen };

enum class DrawBkMode { transparent, opaque };

// Where textOut's point lies vertically on the text.
enum class DrawTextAlign { top, baseline, bottom };

inline DrawRect DrawRect::intersected(const DrawRect& other) const {
    DrawRect result { left > other.left ? left : other.left, top > other.top ? top : other.top,
                      right < other.right ? right : other.right, bottom < other.bottom ? bottom : other.bottom };
    if (result.right < result.left) result.right = result.left;
    if (result.bottom < result.top) result.bottom = result.top;
    return result;
}

#pragma once

// A rectangle in pixels; right and bottom are exclusive.

#include "platform/win/Point.h"

namespace win {

struct Rect {
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };

    static Rect ofSize(int x, int y, int width, int height) { return Rect { x, y, x + width, y + height }; }

    bool operator==(const Rect&) const = default;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Point topLeft() const { return Point { left, top }; }
    Rect offset(int dx, int dy) const { return Rect { left + dx, top + dy, right + dx, bottom + dy }; }
    Rect intersect(const Rect& other) const;
};

inline Rect Rect::intersect(const Rect& other) const {
    Rect r { left > other.left ? left : other.left, top > other.top ? top : other.top,
             right < other.right ? right : other.right, bottom < other.bottom ? bottom : other.bottom };
    return r.isEmpty() ? Rect {} : r;
}

}  // namespace win

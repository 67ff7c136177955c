#pragma once

// The geometry of a sweeping gesture: the rectangle two mouse points span
// (both included), and a point held inside a rectangle.

#include "gui/geometry/UPoint.h"
#include "gui/geometry/URect.h"

#include <algorithm>

struct PSweepRect {
    static URect spanning(const UPoint& a, const UPoint& b) {
        return URect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    }
    static UPoint clampInto(const UPoint& point, const URect& rect) {
        if (rect.isEmpty()) return point;
        return UPoint(std::clamp(point.x, rect.left, rect.right - 1), std::clamp(point.y, rect.top, rect.bottom - 1));
    }
};

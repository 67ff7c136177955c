#pragma once

// An integer rectangle of the user interface: it covers left <= x < right and
// top <= y < bottom, and is empty when left >= right or top >= bottom.

#include "collect/CmObject.h"
#include "gui/geometry/UPoint.h"
#include "platform/draw/DrawTypes.h"

#include <algorithm>
#include <vector>

class URect : public CmObject {
    TARVEX_CLASS(URect)

    // Region bits of outcode.
    static constexpr int outBelow { 1 };
    static constexpr int outAbove { 2 };
    static constexpr int outRight { 4 };
    static constexpr int outLeft { 8 };

    URect() = default;
    URect(int left, int top, int right, int bottom) : left(left), top(top), right(right), bottom(bottom) { }
    // (0, 0, width, height).
    URect(int width, int height) : right(width), bottom(height) { }
    URect(const URect& other) = default;
    URect& operator=(const URect& other) = default;

    CmObject* clone() const override;
    void printOn(std::ostream& out) const override;
    // Four int32 values in the order top, left, bottom, right; true when the archive reports no error.
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;

    DrawRect toRECT() const { return { left, top, right, bottom }; }
    void setFromRECT(const DrawRect& rect);
    int getWidth() const { return right - left; }
    int getHeight() const { return bottom - top; }
    UPoint getTopLeft() const { return { left, top }; }

    void moveTo(const UPoint& point);
    void offset(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void offsetByPoint(const UPoint& point) { offset(point.x, point.y); }
    // Negative distances grow the rectangle.
    void inset(int d) { insetXY(d, d); }
    void insetXY(int dx, int dy) {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
    }

    bool contains(const UPoint& point) const {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    bool containsPoints(const UPoint& a, const UPoint& b) const { return contains(a) && contains(b); }
    // By the numbers, an empty other rectangle included.
    bool containsRect(const URect& other) const {
        return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
    }
    bool isEmpty() const { return left >= right || top >= bottom; }
    // Rectangles that touch along an edge or at a corner intersect.
    bool intersects(const URect& other) const;
    // In place; an empty overlap keeps its position with zero width or height. Every clip of a
    // repaint passes here, many times an event: it stays in the callers' own code.
    bool intersect(const URect& other) {
        left = std::max(left, other.left);
        top = std::max(top, other.top);
        right = std::min(right, other.right);
        bottom = std::min(bottom, other.bottom);
        if (bottom < top) bottom = top;
        if (right < left) right = left;
        return left < right && top < bottom;
    }
    // The overlap into out; touching rectangles answer true with an empty
    // out, separate ones false with out all zero.
    bool intersection(const URect& other, URect* out) const;
    bool unionWith(const URect& other);
    // Removes what other covers when the rest is still one rectangle.
    void subtract(const URect& other);
    // The parts of this rectangle that none of holes covers, as rectangles
    // that do not overlap (none when the holes cover it all).
    std::vector<URect> outside(const std::vector<URect>& holes) const;
    // Shifts into limit; false and unchanged when it does not fit.
    bool moveInside(const URect& limit);
    void centerIn(const URect& other);
    // Into left..right and top..bottom, right and bottom included.
    UPoint& clampPoint(UPoint* point) const;
    int outcode(const UPoint& point) const;
    // Clips the segment in place; false when no part of it is inside.
    bool clipLine(UPoint* a, UPoint* b) const;
    bool clipLineCopy(const UPoint& a, const UPoint& b) const;
    bool equals(const URect& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool differs(const URect& other) const { return !equals(other); }

    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };
};

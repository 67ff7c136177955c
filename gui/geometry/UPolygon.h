#pragma once

// Integer points for the polygon drawing operations, with the bounding
// rectangle of every point added since construction.

#include "collect/CmObject.h"
#include "gui/geometry/URect.h"

#include <cstdint>
#include <vector>

class UPolygon : public CmObject {
    TARVEX_CLASS(UPolygon)

    // Values (two a point) allocated at construction and added when full.
    static constexpr int growStep { 48 };

    UPolygon();
    UPolygon(const UPolygon& other) = default;
    UPolygon& operator=(const UPolygon& other) = default;

    CmObject* clone() const override;

    // Restarts the list with one point; the bounds keep what they spanned.
    void moveTo(const UPoint& point);
    void addPoint(const UPoint& point);
    // A closed outline of five points.
    void addRect(const URect& rect);
    const URect& getBounds() const { return bounds; }
    // Moves every point; the bounds stay where they were.
    void offset(int dx, int dy);
    void offsetByPoint(const UPoint& point) { offset(point.x, point.y); }

    // x0, y0, x1, y1, ...: count values in use.
    const std::int32_t* getValues() const { return values.data(); }
    std::int32_t* getValues() { return values.data(); }
    int getCount() const { return count; }
    int getPointCount() const { return count / 2; }
    int getCapacity() const { return static_cast<int>(values.size()); }
    UPoint getPoint(int index) const { return { values[2 * index], values[2 * index + 1] }; }

private:
    void extendBounds(const UPoint& point);

    std::vector<std::int32_t> values;
    int count { 0 };
    URect bounds { 32000, 32000, -32000, -32000 };
};

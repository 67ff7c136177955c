#pragma once

// A set of pixels made of rectangles: clip regions, update regions and the
// area a scroll uncovers.

#include "platform/draw/DrawTypes.h"

#include <vector>

struct _cairo_region;

class DrawRegion {
public:
    DrawRegion();
    explicit DrawRegion(const DrawRect& rect);
    DrawRegion(const DrawRegion& other);
    // The moved-from region stays a valid empty region.
    DrawRegion(DrawRegion&& other) noexcept;
    DrawRegion& operator=(const DrawRegion& other);
    DrawRegion& operator=(DrawRegion&& other) noexcept;
    ~DrawRegion();

    bool isEmpty() const;
    DrawRect getBounds() const;
    // The region as disjoint rectangles, in rows from top to bottom.
    int getRectCount() const;
    DrawRect getRect(int index) const;
    std::vector<DrawRect> getRects() const;
    bool contains(int x, int y) const;
    bool contains(DrawPoint p) const { return contains(p.x, p.y); }
    bool equals(const DrawRegion& other) const;

    void clear();
    void unionRect(const DrawRect& rect);
    void unionRegion(const DrawRegion& other);
    void intersectRect(const DrawRect& rect);
    void intersectRegion(const DrawRegion& other);
    void subtractRect(const DrawRect& rect);
    void subtractRegion(const DrawRegion& other);
    void translate(int dx, int dy);

    _cairo_region* getCairoRegion() const { return region; }

private:
    _cairo_region* region { nullptr };
};

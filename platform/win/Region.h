#pragma once

// An area of pixels made of rectangles: update regions, clip regions and
// window shapes. Copies are independent.

#include "platform/win/Rect.h"

#include <vector>

typedef struct _cairo_region cairo_region_t;

namespace win {

class Region {
public:
    Region();
    explicit Region(const Rect& rect);
    Region(const Region& other);
    Region(Region&& other) noexcept;
    Region& operator=(const Region& other);
    Region& operator=(Region&& other) noexcept;
    ~Region();

    bool isEmpty() const;
    Rect getBounds() const;
    std::vector<Rect> getRectangles() const;
    bool contains(Point p) const;
    bool operator==(const Region& other) const;

    void clear();
    void unite(const Rect& rect);
    void unite(const Region& other);
    void subtract(const Rect& rect);
    void subtract(const Region& other);
    void intersect(const Rect& rect);
    void intersect(const Region& other);
    void offset(int dx, int dy);

    // The cairo region itself, for the drawing layer's clipping.
    const cairo_region_t* getCairoRegion() const { return region; }

private:
    cairo_region_t* region { nullptr };
};

}  // namespace win

#include "platform/win/Region.h"

#include <cairo.h>

#include <cstdlib>
#include <utility>

namespace win {

namespace {

cairo_rectangle_int_t toCairo(const Rect& rect) {
    return cairo_rectangle_int_t { rect.left, rect.top, rect.width(), rect.height() };
}

// Cairo answers allocation failures with an error region; the window system
// cannot go on with update regions it cannot trust.
cairo_region_t* checked(cairo_region_t* region) {
    if (cairo_region_status(region) != CAIRO_STATUS_SUCCESS) {
        std::abort();
    }
    return region;
}

}  // namespace

Region::Region() : region(checked(cairo_region_create())) {}

Region::Region(const Rect& rect) : Region() {
    unite(rect);
}

Region::Region(const Region& other) : region(checked(cairo_region_copy(other.region))) {}

// The moved-from region stays a valid empty region.
Region::Region(Region&& other) noexcept : region(std::exchange(other.region, cairo_region_create())) {}

Region& Region::operator=(const Region& other) {
    if (this != &other) {
        cairo_region_t* copy = checked(cairo_region_copy(other.region));
        cairo_region_destroy(region);
        region = copy;
    }
    return *this;
}

Region& Region::operator=(Region&& other) noexcept {
    std::swap(region, other.region);
    return *this;
}

Region::~Region() {
    cairo_region_destroy(region);
}

bool Region::isEmpty() const {
    return cairo_region_is_empty(region);
}

Rect Region::getBounds() const {
    if (isEmpty()) {
        return Rect {};
    }
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(region, &extents);
    return Rect::ofSize(extents.x, extents.y, extents.width, extents.height);
}

std::vector<Rect> Region::getRectangles() const {
    std::vector<Rect> rects;
    const int count = cairo_region_num_rectangles(region);
    rects.reserve(count);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        rects.push_back(Rect::ofSize(r.x, r.y, r.width, r.height));
    }
    return rects;
}

bool Region::contains(Point p) const {
    return cairo_region_contains_point(region, p.x, p.y);
}

bool Region::operator==(const Region& other) const {
    return cairo_region_equal(region, other.region);
}

void Region::clear() {
    *this = Region();
}

void Region::unite(const Rect& rect) {
    if (rect.isEmpty()) {
        return;
    }
    const cairo_rectangle_int_t r = toCairo(rect);
    cairo_region_union_rectangle(region, &r);
}

void Region::unite(const Region& other) {
    cairo_region_union(region, other.region);
}

void Region::subtract(const Rect& rect) {
    if (rect.isEmpty()) {
        return;
    }
    const cairo_rectangle_int_t r = toCairo(rect);
    cairo_region_subtract_rectangle(region, &r);
}

void Region::subtract(const Region& other) {
    cairo_region_subtract(region, other.region);
}

void Region::intersect(const Rect& rect) {
    if (rect.isEmpty()) {
        clear();
        return;
    }
    const cairo_rectangle_int_t r = toCairo(rect);
    cairo_region_intersect_rectangle(region, &r);
}

void Region::intersect(const Region& other) {
    cairo_region_intersect(region, other.region);
}

void Region::offset(int dx, int dy) {
    cairo_region_translate(region, dx, dy);
}

}  // namespace win

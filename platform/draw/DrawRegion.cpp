#include "platform/draw/DrawRegion.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Far enough for any surface, near enough that no width overflows.
constexpr int regionCoordinateLimit { 1 << 28 };

cairo_rectangle_int_t toCairo(const DrawRect& rect) {
    if (rect.isEmpty()) return { 0, 0, 0, 0 };
    const int left = std::clamp(rect.left, -regionCoordinateLimit, regionCoordinateLimit);
    const int top = std::clamp(rect.top, -regionCoordinateLimit, regionCoordinateLimit);
    const int right = std::clamp(rect.right, -regionCoordinateLimit, regionCoordinateLimit);
    const int bottom = std::clamp(rect.bottom, -regionCoordinateLimit, regionCoordinateLimit);
    return { left, top, right - left, bottom - top };
}

DrawRect fromCairo(const cairo_rectangle_int_t& rect) {
    return { rect.x, rect.y, rect.x + rect.width, rect.y + rect.height };
}

// Cairo answers allocation failures with an error region; neither update
// regions nor clips can be trusted after that.
cairo_region_t* checked(cairo_region_t* region) {
    if (cairo_region_status(region) != CAIRO_STATUS_SUCCESS) std::abort();
    return region;
}

}  // namespace

DrawRegion::DrawRegion() : region(checked(cairo_region_create())) {
}

DrawRegion::DrawRegion(const DrawRect& rect) {
    const cairo_rectangle_int_t area = toCairo(rect);
    region = checked(cairo_region_create_rectangle(&area));
}

DrawRegion::DrawRegion(const DrawRegion& other) : region(checked(cairo_region_copy(other.region))) {
}

DrawRegion::DrawRegion(DrawRegion&& other) noexcept : region(std::exchange(other.region, cairo_region_create())) {
}

DrawRegion& DrawRegion::operator=(const DrawRegion& other) {
    if (this != &other) {
        cairo_region_t* copy = checked(cairo_region_copy(other.region));
        cairo_region_destroy(region);
        region = copy;
    }
    return *this;
}

DrawRegion& DrawRegion::operator=(DrawRegion&& other) noexcept {
    std::swap(region, other.region);
    return *this;
}

DrawRegion::~DrawRegion() {
    cairo_region_destroy(region);
}

bool DrawRegion::isEmpty() const {
    return cairo_region_is_empty(region);
}

DrawRect DrawRegion::getBounds() const {
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(region, &extents);
    return fromCairo(extents);
}

int DrawRegion::getRectCount() const {
    return cairo_region_num_rectangles(region);
}

DrawRect DrawRegion::getRect(int index) const {
    cairo_rectangle_int_t rect;
    cairo_region_get_rectangle(region, index, &rect);
    return fromCairo(rect);
}

std::vector<DrawRect> DrawRegion::getRects() const {
    std::vector<DrawRect> rects;
    const int count = getRectCount();
    rects.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) rects.push_back(getRect(index));
    return rects;
}

bool DrawRegion::contains(int x, int y) const {
    return cairo_region_contains_point(region, x, y);
}

bool DrawRegion::equals(const DrawRegion& other) const {
    return cairo_region_equal(region, other.region);
}

void DrawRegion::clear() {
    cairo_region_destroy(region);
    region = checked(cairo_region_create());
}

void DrawRegion::unionRect(const DrawRect& rect) {
    if (rect.isEmpty()) return;
    const cairo_rectangle_int_t area = toCairo(rect);
    cairo_region_union_rectangle(region, &area);
}

void DrawRegion::unionRegion(const DrawRegion& other) {
    cairo_region_union(region, other.region);
}

void DrawRegion::intersectRect(const DrawRect& rect) {
    const cairo_rectangle_int_t area = toCairo(rect);
    cairo_region_intersect_rectangle(region, &area);
}

void DrawRegion::intersectRegion(const DrawRegion& other) {
    cairo_region_intersect(region, other.region);
}

void DrawRegion::subtractRect(const DrawRect& rect) {
    if (rect.isEmpty()) return;
    const cairo_rectangle_int_t area = toCairo(rect);
    cairo_region_subtract_rectangle(region, &area);
}

void DrawRegion::subtractRegion(const DrawRegion& other) {
    cairo_region_subtract(region, other.region);
}

void DrawRegion::translate(int dx, int dy) {
    cairo_region_translate(region, dx, dy);
}

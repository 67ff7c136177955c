#include "gui/geometry/UPolygon.h"

#include "collect/FClass.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UPolygon, CmObject, 0)

UPolygon::UPolygon() : values(growStep, 0) {
}

CmObject* UPolygon::clone() const {
    return new UPolygon(*this);
}

void UPolygon::extendBounds(const UPoint& point) {
    bounds.left = std::min(bounds.left, point.x);
    bounds.top = std::min(bounds.top, point.y);
    bounds.right = std::max(bounds.right, point.x);
    bounds.bottom = std::max(bounds.bottom, point.y);
}

void UPolygon::moveTo(const UPoint& point) {
    count = 0;
    addPoint(point);
}

void UPolygon::addPoint(const UPoint& point) {
    if (count == static_cast<int>(values.size())) values.resize(values.size() + growStep, 0);
    values[count++] = point.x;
    values[count++] = point.y;
    extendBounds(point);
}

void UPolygon::addRect(const URect& rect) {
    moveTo({ rect.left, rect.top });
    addPoint({ rect.right, rect.top });
    addPoint({ rect.right, rect.bottom });
    addPoint({ rect.left, rect.bottom });
    addPoint({ rect.left, rect.top });
}

void UPolygon::offset(int dx, int dy) {
    for (int i = 0; i + 1 < count; i += 2) {
        values[i] += dx;
        values[i + 1] += dy;
    }
}

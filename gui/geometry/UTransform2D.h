#pragma once

// Offset and scale from port coordinates to device coordinates:
// x' = x * scaleX + offsetX, y' = y * scaleY + offsetY; the inverse divides,
// truncating toward zero.

#include "gui/geometry/URect.h"

class UTransform2D : public CmObject {
    TARVEX_CLASS(UTransform2D)

    UTransform2D() = default;
    explicit UTransform2D(const UPoint& offset) : offsetX(offset.x), offsetY(offset.y) { }
    UTransform2D(const UTransform2D& other) = default;
    UTransform2D& operator=(const UTransform2D& other) = default;

    CmObject* clone() const override;

    int toDeviceX(int x) const { return (scaleX == 1 ? x : x * scaleX) + offsetX; }
    int toDeviceY(int y) const { return (scaleY == 1 ? y : y * scaleY) + offsetY; }
    int fromDeviceX(int x) const { return scaleX == 1 ? x - offsetX : (x - offsetX) / scaleX; }
    int fromDeviceY(int y) const { return scaleY == 1 ? y - offsetY : (y - offsetY) / scaleY; }
    UPoint toDevice(const UPoint& point) const { return { toDeviceX(point.x), toDeviceY(point.y) }; }
    URect toDevice(const URect& rect) const {
        return { toDeviceX(rect.left), toDeviceY(rect.top), toDeviceX(rect.right), toDeviceY(rect.bottom) };
    }
    UPoint fromDevice(const UPoint& point) const { return { fromDeviceX(point.x), fromDeviceY(point.y) }; }
    URect fromDevice(const URect& rect) const {
        return { fromDeviceX(rect.left), fromDeviceY(rect.top), fromDeviceX(rect.right), fromDeviceY(rect.bottom) };
    }

    UPoint getOffset() const { return { offsetX, offsetY }; }
    void setOffset(const UPoint& offset) {
        offsetX = offset.x;
        offsetY = offset.y;
    }
    void moveOffset(int dx, int dy) {
        offsetX += dx;
        offsetY += dy;
    }
    int getScaleX() const { return scaleX; }
    int getScaleY() const { return scaleY; }
    void setScale(int x, int y) {
        scaleX = x;
        scaleY = y;
    }

private:
    int offsetX { 0 };
    int offsetY { 0 };
    int scaleX { 1 };
    int scaleY { 1 };
};

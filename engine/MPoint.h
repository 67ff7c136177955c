#pragma once

// A point of a curve: x and y as doubles, stored as x then y.

#include "collect/CmObject.h"

class UPoint;

class MPoint : public CmObject {
    TARVEX_CLASS(MPoint)

    MPoint() = default;
    MPoint(double x, double y) : x(x), y(y) { }
    MPoint(const MPoint& other) = default;
    explicit MPoint(const UPoint& point);
    MPoint& operator=(const MPoint& other) = default;

    CmObject* clone() const override;

    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    double x { 0.0 };
    double y { 0.0 };
};

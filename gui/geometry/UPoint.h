#pragma once

// An integer point of the user interface, copied freely by value.

#include "collect/CmObject.h"
#include "platform/draw/DrawTypes.h"

class FStream;
class URect;

class UPoint : public CmObject {
    TARVEX_CLASS(UPoint)

    UPoint() = default;
    UPoint(int x, int y) : x(x), y(y) { }
    UPoint(const UPoint& other) = default;
    UPoint& operator=(const UPoint& other) = default;

    CmObject* clone() const override;

    DrawPoint toPOINT() const { return { x, y }; }
    void setFromPOINT(const DrawPoint& point) {
        x = point.x;
        y = point.y;
    }
    bool isInRect(const URect& rect) const;
    // Into left..right and top..bottom, right and bottom included; answers true.
    bool clampToRect(const URect& rect);
    UPoint minus(const UPoint& other) const { return { x - other.x, y - other.y }; }
    bool equals(const UPoint& other) const { return x == other.x && y == other.y; }

    // x then y, each an int32 in the stream's byte order: the stored form of
    // a window's remembered size and location.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    bool readFromStream(FStream* stream);
    bool writeToStream(FStream* stream) const;

    int x { 0 };
    int y { 0 };
};

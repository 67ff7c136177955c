#pragma once

// A small picture that follows the mouse over a view during a drag: before
// it draws itself it saves the pixels under it, and it puts them back when
// it moves or goes, so that nothing under it needs redrawing.

#include "collect/FShared.h"
#include "gui/geometry/URect.h"

#include <cstdint>
#include <functional>

class UBitmap;
class UDrawPort;

class USprite : public FShared {
    TARVEX_CLASS(USprite)

    using DrawCallback = std::function<void(UDrawPort* port, USprite* sprite)>;

    static constexpr int unlimited { 1000000 };
    // The bitmap mode that copies pixels as they are.
    static constexpr int copyMode { 4 };

    USprite();
    // The hot spot is the grab point less the rectangle's top-left corner.
    USprite(const URect& rect, std::int32_t value, DrawCallback drawCallback, const UPoint& grabPoint, void* data);
    USprite(const USprite&) = delete;
    USprite& operator=(const USprite&) = delete;
    ~USprite() override;

    CmObject* clone() const override { return nullptr; }

    // Puts the sprite's top-left corner at point less the hot spot, hiding
    // and showing it again around the move when it is shown; nothing when
    // the point is the last one.
    virtual void moveTo(UDrawPort* port, const UPoint& point);
    // Saves the pixels under the visible part of the sprite (its rectangle,
    // clipRect and the port's clip), then draws it there. False when it has
    // nowhere to save or nothing is visible.
    virtual bool show(UDrawPort* port, const URect& clipRect);
    // Puts back exactly the pixels show saved; false when not shown.
    virtual bool hide(UDrawPort* port);

    // Right and bottom edges follow the size; the bitmaps are made again.
    void setSize(const UPoint& size);
    void setLimits(const URect& rect) { limits = rect; }
    void setDrawCallback(DrawCallback callback) { drawCallback = std::move(callback); }
    void setData(void* newData) { data = newData; }
    void setValue(std::int32_t newValue) { value = newValue; }

    const URect& getRect() const { return rect; }
    const URect& getLimits() const { return limits; }
    const UPoint& getHotSpot() const { return hotSpot; }
    const UPoint& getLastPoint() const { return lastPoint; }
    bool isShown() const { return shown; }
    UBitmap* getSaveUnder() const { return saveUnder; }
    void* getData() const { return data; }
    std::int32_t getValue() const { return value; }

private:
    void makeBitmaps();
    void deleteBitmaps();

    DrawCallback drawCallback;
    URect rect;
    URect limits { -unlimited, -unlimited, unlimited, unlimited };
    UPoint hotSpot;
    UPoint lastPoint;
    bool shown { false };
    UBitmap* saveUnder { nullptr };
    UBitmap* spareBitmap { nullptr };
    void* data { nullptr };
    std::int32_t value { 0 };
    // The part of rect whose pixels saveUnder holds, in port coordinates.
    URect savedArea;
};

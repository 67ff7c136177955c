#pragma once

// The feedback shape that follows the pointer while a rectangle is dragged
// out, resized or moved, or a line drawn: it stays inside a limit and draws
// and erases itself with a not-xor pen, so that drawing it twice restores
// what was there. Hide it before anything under it is redrawn.

#include "collect/FShared.h"
#include "gui/geometry/URect.h"

#include <cstdint>

class UDrawDevice;
class UView;

class URubberBand : public FShared {
    TARVEX_CLASS(URubberBand)

    // Mode flags.
    static constexpr std::uint16_t modeLine { 0x0001 };
    static constexpr std::uint16_t modeMove { 0x0002 };
    static constexpr std::uint16_t modeLeft { 0x0004 };
    static constexpr std::uint16_t modeRight { 0x0008 };
    static constexpr std::uint16_t modeTop { 0x0010 };
    static constexpr std::uint16_t modeBottom { 0x0020 };
    static constexpr std::uint16_t modeCrossing { 0x8000 };
    // A selection marquee started at a point.
    static constexpr std::uint16_t modeMarquee { modeCrossing | modeRight | modeBottom };
    static constexpr int unlimited { 2147483647 };

    // Draws nothing until given a device.
    URubberBand() = default;
    // The band lives in the device's coordinates and draws on it (retained);
    // the grab offset is the start point minus the rectangle's top-left.
    URubberBand(UDrawDevice* device, const URect& rect, const UPoint& start, std::uint16_t mode);
    // The band lives in the view's client coordinates and draws through a
    // port on the view each time (the view is not retained).
    URubberBand(UView* view, const URect& rect, const UPoint& start, std::uint16_t mode);
    URubberBand(const URubberBand& other);
    URubberBand& operator=(const URubberBand&) = delete;
    ~URubberBand() override;

    CmObject* clone() const override { return new URubberBand(*this); }

    virtual void setLimit(const URect& newLimit) { limit = newLimit; }
    // Follows the pointer; answers what show answers.
    virtual bool track(const UPoint& point);
    virtual bool show();
    // Erases a drawn band; false when it was not drawn.
    virtual bool hide();
    virtual URect getRect() const { return rect; }

    std::uint16_t getMode() const { return mode; }
    bool isDrawn() const { return drawn; }

private:
    void draw();
    void drawOn(UDrawDevice* target);
    void followEdges(const UPoint& point);

    UDrawDevice* device { nullptr };
    UView* view { nullptr };
    URect rect;
    URect limit { -unlimited, -unlimited, unlimited, unlimited };
    UPoint grabOffset;
    UPoint lastPoint;
    std::uint16_t mode { 0 };
    bool drawn { false };
};

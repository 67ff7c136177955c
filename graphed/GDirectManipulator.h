#pragma once

// Moves an object's feedback with the mouse: the view follows every changed
// point in trackObject and does the work itself, optionally with scrolling,
// the view's snapping and a Ctrl axis lock.

#include "graphed/GManipulator.h"

#include <cstdint>

class GDirectManipulator : public GManipulator {
    TARVEX_CLASS(GDirectManipulator)

    // Mode bits.
    static constexpr std::uint32_t scrollView { 0x01 };
    static constexpr std::uint32_t freeY { 0x02 };
    static constexpr std::uint32_t freeX { 0x04 };
    static constexpr std::uint32_t constrainPoints { 0x08 };
    static constexpr std::uint32_t axisLock { 0x10 };

    GDirectManipulator() = default;
    GDirectManipulator(GViewer* view, const UPoint& start, std::uint32_t mode, CmObject* object);

    bool track() override;

    // The distance from the press to the point of the object that follows the mouse.
    void setGrabOffset(const UPoint& offset) { grabOffset = offset; }
    const UPoint& getGrabOffset() const { return grabOffset; }
    CmObject* getObject() const { return object; }
    std::uint32_t getMode() const { return mode; }

private:
    enum class Axis { none, horizontal, vertical };

    UPoint pointFor(const UPoint& mouse) const;
    void lockAxis(UPoint& point, bool forced, bool controlHeld);
    // Scrolls towards a point outside the visible area; false when nothing moved.
    bool scrollTowards(const UPoint& point);
    void keepInside(UPoint& point) const;

    CmObject* object { nullptr };
    std::uint32_t mode { 0 };
    UPoint grabOffset;
    Axis axis { Axis::none };
};

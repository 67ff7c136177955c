#pragma once

// What a viewer shows while a drag is over it: a dotted outline of the
// dragged objects at the hot point (snapped by the viewer) and an optional
// label next to the mouse. It also works out the grab offsets the viewer's
// drop uses to turn the mouse points into hot points.

#include "collect/CmText.h"
#include "gui/dragdrop/UDragFeedback.h"
#include "gui/geometry/URect.h"

#include <cstdint>

class GViewer;

class GViewerDragFeedback : public UDragFeedback {
public:
    static constexpr std::int16_t outlinePenStyle { 10 };
    static constexpr int outlineColorIndex { 0 };
    static constexpr int labelFillIndex { 1 };
    static constexpr int labelFontIndex { 5 };
    // The label box: the text widened by this on each side, this far right of the mouse,
    // and this plus its height above it.
    static constexpr int labelMargin { 5 };
    static constexpr int labelOffsetX { 5 };
    static constexpr int labelOffsetY { 3 };

    GViewerDragFeedback(GViewer* viewer, UDragPack* pack);

    void show(UDragPack* pack, UView* targetView) override;
    void hide(UDragPack* pack, UView* targetView) override;
    void move(UDragPack* pack, UView* targetView, const UPoint& screenPoint) override;

    // The drop's origin and destination turned into hot points.
    void toHotPoints(UPoint& origin, UPoint& destination, std::uint16_t packFlags) const;
    const UPoint& getGrabOffset() const { return grabOffset; }
    const UPoint& getHotOffset() const { return hotOffset; }
    const UPoint& getHotPoint() const { return hotPoint; }

private:
    void startOwnDrag(UDragPack* pack);
    // Whether the hot point changed.
    bool followMouse(UDragPack* pack, const UPoint& screenPoint);
    URect outlineRect() const;
    URect labelRect() const;
    void drawFeedback();

    GViewer* viewer { nullptr };
    bool ownPack { false };
    UPoint grabOffset;
    UPoint hotOffset;
    UPoint size;
    UPoint hotPoint;
    UPoint mouse;
    URect drawn;
    CmText label;
};

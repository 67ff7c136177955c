#pragma once

// Sizing objects by an edge: a press selects the pressed object and lets the
// view build the sizing manipulator; the cursor shows which edge the mouse is near.

#include "graphed/GTool.h"

#include <cstdint>

class URect;

class GSizeTool : public GTool {
    TARVEX_CLASS(GSizeTool)

    // Edge bits.
    static constexpr std::uint32_t leftEdge { 0x01 };
    static constexpr std::uint32_t topEdge { 0x02 };
    static constexpr std::uint32_t rightEdge { 0x04 };
    static constexpr std::uint32_t bottomEdge { 0x08 };
    static constexpr std::uint32_t factoryEdges { leftEdge | bottomEdge };
    static constexpr int edgeCursorId { 7 };

    GSizeTool() = default;
    GSizeTool(GViewer* view, std::uint32_t edges) : GTool(view), edges(edges) { }
    GSizeTool(const GSizeTool& other) : GTool(other), edges(other.edges) { }

    CmObject* clone() const override { return new GSizeTool(*this); }
    GManipulator* createManipulator(GViewer* viewer, const UPoint& point) override;
    UCursor* getCursor(const UPoint& point) override;
    UBitmap* getIcon() const override { return getStandardIcon(Icon::size); }
    const char* getName() const override;

    std::uint32_t getEdges() const { return edges; }
    // The edge a point of the rectangle is near, from the allowed edges.
    std::uint32_t edgeAt(const UPoint& point, const URect& rect) const;

private:
    std::uint32_t edges { factoryEdges };
};

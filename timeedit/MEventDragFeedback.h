#pragma once

// What an event viewer shows while a drag is over it: the dragged events
// drawn where they would land, an insertion bar when its snapper shuffles,
// or a drop bar for a drag from another view. The drag pack owns it; the
// covered area is worked out at every move so only that area is redrawn.

#include "gui/dragdrop/UDragFeedback.h"
#include "gui/geometry/UPoint.h"
#include "gui/geometry/URect.h"

#include <cstdint>
#include <memory>
#include <vector>

class MEvent;
class MEventViewer;
class UDrawPort;

class MEventDragFeedback : public UDragFeedback {
public:
    enum class Kind { events, shuffle, dropBar };

    // Beyond this many dragged events the framework's outline is shown instead.
    static constexpr std::size_t maximumDrawnEvents { 20 };
    // Bits of the viewer flag byte while the dragged events are drawn.
    static constexpr std::uint16_t drawingFeedbackBit { 0x20 };
    static constexpr std::uint16_t changingRowsBit { 0x40 };
    // The bars reach this far left and right of the current x.
    static constexpr int barHalfWidth { 1 };
    static constexpr int shuffleBarColorIndex { 15 };
    static constexpr int dropBarColorIndex { 18 };

    // The feedback the viewer shows for the pack; null where the framework's own one fits.
    static std::unique_ptr<MEventDragFeedback> create(MEventViewer* viewer, UDragPack* pack);
    // Which feedback the viewer shows for the pack; false where the framework's own one fits.
    static bool choose(MEventViewer* viewer, UDragPack* pack, Kind& kind);

    MEventDragFeedback(MEventViewer* viewer, UDragPack* pack, Kind kind);
    ~MEventDragFeedback() override;

    void show(UDragPack* pack, UView* targetView) override;
    void hide(UDragPack* pack, UView* targetView) override;
    void move(UDragPack* pack, UView* targetView, const UPoint& screenPoint) override;

    // The area the feedback covers at the current point, drawn into the port when there is one.
    bool cover(UDragPack* pack, URect& out, UDrawPort* port);
    // Follows the mouse (a point in the viewer) to the snapped current point; true when it changed.
    bool followLocal(UDragPack* pack, const UPoint& local);

    Kind getKind() const { return kind; }
    const UPoint& getStartPoint() const { return startPoint; }
    const UPoint& getCurrentPoint() const { return currentPoint; }
    int getYOffset() const { return grabOffset.y; }

private:
    bool drawEventFeedback(UDragPack* pack, URect& out, UDrawPort* port);
    bool drawShuffleFeedback(UDragPack* pack, URect& out, UDrawPort* port);
    bool drawDropBar(URect& out, UDrawPort* port);
    double timeDelta(MEvent* first) const;
    int rowDelta(UDragPack* pack) const;
    void drawMovedEvents(const std::vector<MEvent*>& events, int rows, URect& out, UDrawPort* port);
    void drawOnView(UDragPack* pack);

    MEventViewer* viewer { nullptr };
    Kind kind { Kind::events };
    // The drag's start in the viewer; the current point is the snapped hot point.
    UPoint startPoint;
    UPoint currentPoint;
    // From the mouse to the hot point.
    UPoint grabOffset;
    URect drawn;
};

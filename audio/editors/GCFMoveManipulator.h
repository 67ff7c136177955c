#pragma once

// Drags the body of a crossfade sideways: the crossfade's zone follows the
// mouse as a rubber band within a move range, snapped by the lane, and the
// manipulator remembers whether the release fell inside the drop area. It
// changes nothing itself; the hit tester moves or removes the crossfade from
// what it recorded. Crossfades of other members of a virtual group follow.

#include "collect/CmArray.h"
#include "graphed/GManipulator.h"

#include <vector>

class MAudioEvent;
class MCrossFade;

class GCFMoveManipulator : public GManipulator {
    TARVEX_CLASS(GCFMoveManipulator)

    static constexpr int listGrowth { 10 };

    GCFMoveManipulator();
    // The crossfade is retained; rectangles are in the view's client coordinates.
    GCFMoveManipulator(GViewer* view, const UPoint& start, MCrossFade* crossFade, const URect& zone,
                       const URect& moveRange, const URect& dropArea);
    ~GCFMoveManipulator() override;

    CmObject* clone() const override;
    // A further crossfade (its first event, its view, its zone) that moves along.
    void addEvent(MAudioEvent* event, GViewer* otherView, const URect& otherZone);
    bool track() override;

    MCrossFade* getCrossFade() const { return crossFade; }
    const UPoint& getPosition() const { return position; }
    const URect& getZone() const { return zone; }
    const URect& getMoveRange() const { return moveRange; }
    const URect& getDropArea() const { return dropArea; }
    bool isInside() const { return inside; }
    // The horizontal distance of the drag (final position minus start).
    int getDistance() const { return position.x - start.x; }
    int getOtherCount() const { return otherEvents.getCount(); }
    MAudioEvent* getOtherEvent(int index) const;
    GViewer* getOtherView(int index) const;
    URect getOtherZone(int index) const;

private:
    UPoint snapped(const UPoint& point) const;
    void clampToRange(UPoint& point) const;

    UPoint position;
    MCrossFade* crossFade { nullptr };  // retained
    URect zone;
    URect moveRange;
    URect dropArea;
    bool inside { true };
    CmArray otherEvents { 0, listGrowth };  // not retained: the crossfades' owners hold them
    std::vector<GViewer*> otherViews;  // not retained: the views outlive the drag
    std::vector<URect> otherZones;
};

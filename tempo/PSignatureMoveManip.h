#pragma once

// Drags one signature of the signature lane to another bar: the signature
// leaves the track while it is dragged and goes in again at the bar under
// the release, or back where it was when that bar is refused.

#include "graphed/GManipulator.h"
#include "gui/geometry/URect.h"

#include <cstdint>

class PSignatureView;
class TTimeSignature;
class USprite;

class PSignatureMoveManip : public GManipulator {
    TARVEX_CLASS(PSignatureMoveManip)

    PSignatureMoveManip() = default;
    PSignatureMoveManip(PSignatureView* view, const UPoint& start, const TTimeSignature* signature);
    ~PSignatureMoveManip() override;

    // Follows the mouse while a button is held; the loop keeps the lane and
    // its window, ends when the window closes and waits for input between steps.
    bool track() override;
    bool finish() override { return true; }

    // The steps of the loop: take the signature out and show it as a sprite
    // of its selected mark, follow the mouse (a point of the lane) bar by
    // bar, scrolling near the lane's visible edges, then put it in at the
    // bar under a column.
    void begin();
    void follow(const UPoint& mouse);
    // True when it moved to another bar.
    bool end(int column);

    // The sprite while the signature is out; its rectangle is in the window's coordinates.
    const USprite* getSprite() const { return sprite; }
    // The last snapped point, in the lane's coordinates.
    const UPoint& getSnapped() const { return snapped; }

private:
    PSignatureView* lane { nullptr };  // the view; kept alive by the loop
    std::int32_t position { 0 };
    std::int16_t numerator { 4 };
    std::int16_t denominator { 4 };
    bool out { false };
    USprite* sprite { nullptr };  // owned while the signature is out
    UPoint snapped;
    // The visible part of the lane less the scrolling margins, in the lane's coordinates.
    URect inner;

    void makeSprite();
    void dropSprite();
    void findInnerArea();
    UPoint windowPoint(const UPoint& lanePoint) const;
};

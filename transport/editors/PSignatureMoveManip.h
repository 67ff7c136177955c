#pragma once

// Drags one signature of the signature lane to another bar: the signature
// leaves the track while it is dragged and goes in again at the bar under
// the release, or back where it was when that bar is refused.

#include "graphed/GManipulator.h"

#include <cstdint>

class PSignatureView;
class TTimeSignature;

class PSignatureMoveManip : public GManipulator {
    TARVEX_CLASS(PSignatureMoveManip)

    PSignatureMoveManip() = default;
    PSignatureMoveManip(PSignatureView* view, const UPoint& start, const TTimeSignature* signature);

    // Follows the mouse while a button is held; the loop keeps the lane and
    // its window, ends when the window closes and waits for input between steps.
    bool track() override;
    bool finish() override { return true; }

    // The steps of the loop: take the signature out, then put it in at the bar under a column.
    void begin();
    // True when it moved to another bar.
    bool end(int column);

private:
    PSignatureView* lane { nullptr };  // the view; kept alive by the loop
    std::int32_t position { 0 };
    std::int16_t numerator { 4 };
    std::int16_t denominator { 4 };
    bool out { false };
};

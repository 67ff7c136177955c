#pragma once

// A drag in an automation lane: the lane follows the press, every changed
// mouse point and the release through trackObject, while the press tracker
// runs the loop (it waits for input, ticks and paints between the points).

#include "graphed/GDirectManipulator.h"

class PAutoLaneDrag : public GDirectManipulator {
    TARVEX_CLASS(PAutoLaneDrag)

    PAutoLaneDrag() = default;
    PAutoLaneDrag(GViewer* view, const UPoint& start, CmObject* object);

    bool track() override;
    // The modifier keys at the press.
    int getPressModifiers() const { return pressModifiers; }

private:
    int pressModifiers { 0 };
};

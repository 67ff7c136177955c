#pragma once

// Selects by rubber band: the band follows the mouse from the press, and the
// objects the view finds inside it join the selection (the context).

#include "collect/FSharedHolder.h"
#include "graphed/GManipulator.h"
#include "gui/drawing/URubberBand.h"

class GSelection;

class GSelectManipulator : public GManipulator {
    TARVEX_CLASS(GSelectManipulator)

    // The band starts this large at the press point.
    static constexpr int initialBandSize { 5 };

    GSelectManipulator() = default;
    GSelectManipulator(GViewer* view, const UPoint& start, GSelection* selection);

    bool track() override;
    bool finish() override;
    virtual void getBandRect(URect& out) const;

private:
    FSharedHolder<URubberBand> band;
};

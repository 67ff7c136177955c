#pragma once

// Makes the edge sizing and slip manipulators for the lanes and lists of the
// time editor library, which cannot include this library; installed at load.

#include "timeedit/PEventManipulators.h"

class PToolManipulators : public PEventManipulators {
public:
    bool isOnEventEdge(MTimeView* view, const UPoint& point, bool contentMode, MTimeViewFinder* finder) override;
    GManipulator* createEventSizeManipulator(MTimeView* view, const UPoint& point, bool contentMode, MEvent* event,
                                             MTimeViewFinder* finder) override;
    GManipulator* createSlipManipulator(MTimeView* view, const UPoint& point, MEvent* event, DrawRoutine draw) override;
};

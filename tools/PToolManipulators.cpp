#include "tools/PToolManipulators.h"

#include "tools/PEventEdges.h"
#include "tools/PSlipEventManipulator.h"

namespace {

PToolManipulators maker;
const bool installed = (PEventManipulators::install(&maker), true);

}  // namespace

bool PToolManipulators::isOnEventEdge(MTimeView* view, const UPoint& point, bool contentMode, MTimeViewFinder* finder) {
    return PEventEdges::isOnEventEdge(view, point, contentMode, finder);
}

GManipulator* PToolManipulators::createEventSizeManipulator(MTimeView* view, const UPoint& point, bool contentMode,
                                                            MEvent* event, MTimeViewFinder* finder) {
    return PEventEdges::createEventSizeManipulator(view, point, contentMode, event, finder);
}

GManipulator* PToolManipulators::createSlipManipulator(MTimeView* view, const UPoint& point, MEvent* event,
                                                       DrawRoutine draw) {
    return new PSlipEventManipulator(view, point, event, draw);
}

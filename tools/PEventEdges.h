#pragma once

// The edge editing the event editors share: whether a point lies on an
// event's resizable edge (for the cursor), and the manipulator that drags
// such an edge, with its limits and text feedback.

#include "gui/geometry/UPoint.h"

class GManipulator;
class MEvent;
class MTimeView;
class MTimeViewFinder;

class PEventEdges {
public:
    static constexpr int edgeZone { 8 };
    // More events than this are sized by the plain size manipulator.
    static constexpr int liveSizingMost { 9 };
    static constexpr const char* feedbackFormat { "%s (%s: %s)" };

    static bool isOnEventEdge(MTimeView* view, const UPoint& point, bool contentMode, MTimeViewFinder* finder);
    static GManipulator* createEventSizeManipulator(MTimeView* view, const UPoint& point, bool contentMode,
                                                    MEvent* event, MTimeViewFinder* finder);
};

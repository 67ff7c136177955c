#pragma once

// The manipulators the lanes and lists of this library hand out but a higher
// library (tools/) makes: event sizing at an edge, the edge test of the
// sizing cursor, and content slipping. The higher library installs its maker
// at load; without one no such manipulator is made.

#include "gui/geometry/UPoint.h"

class GManipulator;
class GViewer;
class MEvent;
class MTimeView;
class MTimeViewFinder;
class UDrawPort;
class URect;

class PEventManipulators {
public:
    // Paints one event of a view into a port (the lane's event drawing).
    using DrawRoutine = bool (*)(MTimeView* view, MEvent* event, UDrawPort& port, const URect& eventRect,
                                 const URect& clip);

    virtual ~PEventManipulators() = default;

    static PEventManipulators* get() { return installed; }
    // Not owned; the installer keeps it for the program's life.
    static void install(PEventManipulators* maker) { installed = maker; }

    virtual bool isOnEventEdge(MTimeView* view, const UPoint& point, bool contentMode, MTimeViewFinder* finder) = 0;
    virtual GManipulator* createEventSizeManipulator(MTimeView* view, const UPoint& point, bool contentMode,
                                                     MEvent* event, MTimeViewFinder* finder) = 0;
    virtual GManipulator* createSlipManipulator(MTimeView* view, const UPoint& point, MEvent* event,
                                                DrawRoutine draw) = 0;

private:
    static inline PEventManipulators* installed { nullptr };
};

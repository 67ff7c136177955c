#pragma once

// Slides an event's content under the event (its offset) while the event
// stays in place. The offset the drag reaches is held here and drawn live;
// the model changes once, through the undoable "Slip Event" command.

#include "graphed/GManipulator.h"
#include "timeedit/PEventManipulators.h"

class CmText;
class MEvent;
class MTimeView;
class UView;

class PSlipEventManipulator : public GManipulator {
    TARVEX_CLASS(PSlipEventManipulator)

    static constexpr const char* slipTitle { "Slip Event" };

    PSlipEventManipulator() = default;
    PSlipEventManipulator(MTimeView* view, const UPoint& start, MEvent* event, PEventManipulators::DrawRoutine draw);

    bool track() override;

    MEvent* getEvent() const { return event; }
    // The offset the drag has reached, in the event's own units; the event's own until the first move.
    double getLiveOffset() const { return liveOffset; }
    bool isTracking() const { return tracking; }

private:
    void repaint(const URect& eventRect, const URect& clip);
    bool feedbackText(UView* view, CmText& text) const;

    MEvent* event { nullptr };  // not retained: the view's model holds it
    PEventManipulators::DrawRoutine draw { nullptr };
    double liveOffset { 0.0 };
    bool tracking { false };
};

#pragma once

// The undoable change of both curves of the crossfade that starts at an
// audio event. The command takes the caller's curves over; each do trades
// the crossfade's curves for the held ones and has it rendered again.

#include "collect/FSharedHolder.h"
#include "engine/MCommand.h"

class MAudioEvent;
class MInterpolator;

class MCrossfadeCurveCommand : public MCommand {
    TARVEX_CLASS(MCrossfadeCurveCommand)

    MCrossfadeCurveCommand() = default;
    // Takes the caller's references to both curves over.
    MCrossfadeCurveCommand(MAudioEvent* event, MInterpolator* leftCurve, MInterpolator* rightCurve)
        : event(event), leftCurve(leftCurve), rightCurve(rightCurve) { }

    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MAudioEvent* event { nullptr };  // not retained: its node holds it
    FSharedHolder<MInterpolator> leftCurve;  // the curves the crossfade takes at the next swap
    FSharedHolder<MInterpolator> rightCurve;
};

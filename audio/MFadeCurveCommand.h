#pragma once

// The undoable change of an audio event's fade-in or fade-out curve. The
// command takes over the caller's curve; each do and undo trades the fade's
// curve for the held one and has the fade rendered again.

#include "collect/FSharedHolder.h"
#include "engine/MCommand.h"

class MAudioEvent;
class MDataNode;
class MInterpolator;

class MFadeInCurveCommand : public MCommand {
    TARVEX_CLASS(MFadeInCurveCommand)

    MFadeInCurveCommand() = default;
    // Takes the caller's reference to curve over; the node is the event's parent.
    MFadeInCurveCommand(MAudioEvent* event, MInterpolator* curve);

    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MAudioEvent* event { nullptr };  // not retained: the node holds it
    MDataNode* node { nullptr };  // not retained
    FSharedHolder<MInterpolator> curve;  // the curve the fade takes at the next swap
};

class MFadeOutCurveCommand : public MCommand {
    TARVEX_CLASS(MFadeOutCurveCommand)

    MFadeOutCurveCommand() = default;
    MFadeOutCurveCommand(MAudioEvent* event, MInterpolator* curve);

    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MAudioEvent* event { nullptr };
    MDataNode* node { nullptr };
    FSharedHolder<MInterpolator> curve;
};

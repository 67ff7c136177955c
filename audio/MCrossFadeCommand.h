#pragma once

// The undoable creation and removal of the crossfade between two audio
// events. Creation makes a new crossfade on every do; its undo keeps the
// curves the crossfade had then, so a redo brings those back, and gives both
// events the fades the crossfade took the place of.

#include "collect/FSharedHolder.h"
#include "engine/MCommand.h"

class MAudioEvent;
class MCrossFade;
class MDataNode;
class MFadeIn;
class MFadeOut;
class MInterpolator;

class MCrossFadeCommand : public MCommand {
    TARVEX_CLASS(MCrossFadeCommand)

    MCrossFadeCommand() = default;
    // Either curve may be null (the default curve then); both are retained.
    MCrossFadeCommand(MAudioEvent* left, MAudioEvent* right, MDataNode* node, MInterpolator* leftCurve,
                      MInterpolator* rightCurve);

    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

private:
    MAudioEvent* left { nullptr };  // not retained: the node holds both events
    MAudioEvent* right { nullptr };
    MDataNode* node { nullptr };  // not retained
    FSharedHolder<MInterpolator> leftCurve;
    FSharedHolder<MInterpolator> rightCurve;
    double leftFadeOutLength { 0.0 };  // as they were at the last do
    double rightFadeInLength { 0.0 };
    // The fades the crossfade dropped at the last do, kept for the undo.
    FSharedHolder<MFadeOut> droppedFadeOut;
    FSharedHolder<MFadeIn> droppedFadeIn;
};

// The undoable removal of the crossfade that starts at the left event; the
// command holds the crossfade while done and gives the same one back on undo.
class MCrossFadeRemoveCommand : public MCommand {
    TARVEX_CLASS(MCrossFadeRemoveCommand)

    MCrossFadeRemoveCommand() = default;
    MCrossFadeRemoveCommand(MAudioEvent* left, MDataNode* node) : left(left), node(node) { }

    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

private:
    MAudioEvent* left { nullptr };  // not retained
    MDataNode* node { nullptr };  // not retained
    FSharedHolder<MCrossFade> crossFade;  // the removed crossfade, while done
};

#pragma once

// The undoable change of an audio event's fade-in or fade-out length. Each
// do and undo trades the event's length for the held one; undo also gives
// the other fade back the length it had at the do, as a longer fade may have
// shortened it.

#include "engine/MCommand.h"

class MAudioEvent;
class MDataNode;

class MFadeInLengthCommand : public MCommand {
    TARVEX_CLASS(MFadeInLengthCommand)

    MFadeInLengthCommand() = default;
    MFadeInLengthCommand(MAudioEvent* event, MDataNode* node, double length)
        : event(event), node(node), length(length) { }
    MFadeInLengthCommand(const MFadeInLengthCommand& other) = default;

    CmObject* clone() const override { return new MFadeInLengthCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

private:
    void widen() const;

    MAudioEvent* event { nullptr };  // not retained: the node holds it
    MDataNode* node { nullptr };  // not retained
    double length { 0.0 };  // the length the event takes at the next swap
    double fadeOutLength { 0.0 };  // as it was at the last do
};

class MFadeOutLengthCommand : public MCommand {
    TARVEX_CLASS(MFadeOutLengthCommand)

    MFadeOutLengthCommand() = default;
    MFadeOutLengthCommand(MAudioEvent* event, MDataNode* node, double length)
        : event(event), node(node), length(length) { }
    MFadeOutLengthCommand(const MFadeOutLengthCommand& other) = default;

    CmObject* clone() const override { return new MFadeOutLengthCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

private:
    void widen() const;

    MAudioEvent* event { nullptr };  // not retained: the node holds it
    MDataNode* node { nullptr };  // not retained
    double length { 0.0 };
    double fadeInLength { 0.0 };  // as it was at the last do
};

#pragma once

// Gives a tempo change a new tempo by exchange: doing stores the tempo it
// replaced, so undoing is doing again.

#include "engine/MCommand.h"

class MTempoEvent;
class PTempoTrack;

class MSetTempoCommand : public MCommand {
    TARVEX_CLASS(MSetTempoCommand)

    MSetTempoCommand() = default;
    // Retains the event; the node outlives its commands (it purges them when it goes).
    MSetTempoCommand(MTempoEvent* event, PTempoTrack* node, float bpm);
    MSetTempoCommand(const MSetTempoCommand& other);
    ~MSetTempoCommand() override;

    CmObject* clone() const override { return new MSetTempoCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

    float getTempo() const { return tempo; }

private:
    MTempoEvent* event { nullptr };  // retained
    PTempoTrack* node { nullptr };  // not retained
    float tempo { 0.0f };
};

#pragma once

// Gives a tempo change a new curve kind (a jump or a ramp) by exchange:
// doing stores the kind it replaced, so undoing is doing again.

#include "engine/MCommand.h"

#include <cstdint>

class MTempoEvent;
class PTempoTrack;

class MTempoTypeCommand : public MCommand {
    TARVEX_CLASS(MTempoTypeCommand)

    MTempoTypeCommand() = default;
    // Retains the event; the node outlives its commands (it purges them when it goes).
    MTempoTypeCommand(MTempoEvent* event, PTempoTrack* node, std::int32_t kind);
    MTempoTypeCommand(const MTempoTypeCommand& other);
    ~MTempoTypeCommand() override;

    CmObject* clone() const override { return new MTempoTypeCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

    std::int32_t getKind() const { return kind; }

private:
    MTempoEvent* event { nullptr };  // retained
    PTempoTrack* node { nullptr };  // not retained
    std::int32_t kind { 0 };
};

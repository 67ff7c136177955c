#pragma once

// Moves the time signature at a position to a target; undo moves it back.

#include "engine/MCommand.h"

#include <cstdint>

class TSignatureTrack;

class TSigMoveCommand : public MCommand {
    TARVEX_CLASS(TSigMoveCommand)

    TSigMoveCommand() = default;
    // Retains the track.
    TSigMoveCommand(TSignatureTrack* track, std::int32_t position, std::int32_t target);
    TSigMoveCommand(const TSigMoveCommand& other);
    ~TSigMoveCommand() override;

    CmObject* clone() const override { return new TSigMoveCommand(*this); }
    void getAffectedObjects(NodeList*, EventList*) const override { }
    void doIt() override;
    void undoIt() override { doIt(); }

    std::int32_t getPosition() const { return position; }
    TSignatureTrack* getTrack() const { return track; }

private:
    std::int32_t position { 0 };
    std::int32_t target { 0 };
    TSignatureTrack* track { nullptr };  // retained
};

#pragma once

// Removes the time signature at a position; undo inserts it again.

#include "engine/MCommand.h"

#include <cstdint>

class TSignatureTrack;

class TSigRemoveCommand : public MCommand {
    TARVEX_CLASS(TSigRemoveCommand)

    TSigRemoveCommand() = default;
    // Retains the track.
    TSigRemoveCommand(TSignatureTrack* track, std::int32_t position);
    TSigRemoveCommand(const TSigRemoveCommand& other);
    ~TSigRemoveCommand() override;

    CmObject* clone() const override { return new TSigRemoveCommand(*this); }
    // The track is no node or event of a tree: nothing to list.
    void getAffectedObjects(NodeList*, EventList*) const override { }
    void doIt() override { removeSignature(); }
    void undoIt() override { insertSignature(); }

    std::int32_t getPosition() const { return position; }
    TSignatureTrack* getTrack() const { return track; }

protected:
    void removeSignature();
    void insertSignature();

    std::int32_t position { 0 };
    std::int16_t numerator { 4 };
    std::int16_t denominator { 4 };
    TSignatureTrack* track { nullptr };  // retained
};

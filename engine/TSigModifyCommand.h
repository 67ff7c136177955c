#pragma once

// Gives the time signature at a position new values; undo gives back the old.

#include "engine/MCommand.h"

#include <cstdint>

class TSignatureTrack;

class TSigModifyCommand : public MCommand {
    TARVEX_CLASS(TSigModifyCommand)

    TSigModifyCommand() = default;
    // Retains the track.
    TSigModifyCommand(TSignatureTrack* track, std::int32_t position, std::int16_t numerator, std::int16_t denominator);
    TSigModifyCommand(const TSigModifyCommand& other);
    ~TSigModifyCommand() override;

    CmObject* clone() const override { return new TSigModifyCommand(*this); }
    void getAffectedObjects(NodeList*, EventList*) const override { }
    void doIt() override;
    void undoIt() override { doIt(); }

    TSignatureTrack* getTrack() const { return track; }

private:
    std::int32_t position { 0 };
    std::int16_t numerator { 4 };
    std::int16_t denominator { 4 };
    TSignatureTrack* track { nullptr };  // retained
};

#pragma once

// Takes one parameter out of an automation track's table, undoably; undo
// adds it back with the entry value it had. The parameter's points are
// removed by commands collected beside this one.

#include "collect/FSharedHolder.h"
#include "engine/MCommand.h"

#include <cstdint>

class MAutomationTrack;

class MAutoTrackRemoveTagCommand : public MCommand {
    TARVEX_CLASS(MAutoTrackRemoveTagCommand)

    MAutoTrackRemoveTagCommand() = default;
    // Holds a reference on the track.
    MAutoTrackRemoveTagCommand(MAutomationTrack* track, std::int32_t tag);
    MAutoTrackRemoveTagCommand(const MAutoTrackRemoveTagCommand& other);
    ~MAutoTrackRemoveTagCommand() override;

    CmObject* clone() const override { return new MAutoTrackRemoveTagCommand(*this); }
    // None: the table is no node and no event.
    void getAffectedObjects(NodeList*, EventList*) const override { }
    void doIt() override;
    void undoIt() override;

    std::int32_t getTag() const { return tag; }

private:
    FSharedHolder<MAutomationTrack> track;
    std::int32_t tag { 0 };
    float savedValue { 0.0f };
};

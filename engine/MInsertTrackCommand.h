#pragma once

// Puts a track event into a track list after the track at an index (at the
// end when there is none there), and numbers the root's tracks again.

#include "engine/MCommand.h"

#include <cstdint>

class MInsertTrackCommand : public MCommand {
    TARVEX_CLASS(MInsertTrackCommand)

    // Give the track a unique name on the next do.
    static constexpr std::uint16_t uniqueNameFlag { classFlag8 };

    MInsertTrackCommand() = default;
    // Takes over the caller's reference on the track event.
    MInsertTrackCommand(MEvent* track, MDataNode* node, std::int32_t index) : track(track), node(node), index(index) { }
    MInsertTrackCommand(const MInsertTrackCommand& other);
    ~MInsertTrackCommand() override;

    CmObject* clone() const override { return new MInsertTrackCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

private:
    MEvent* track { nullptr };
    MDataNode* node { nullptr };
    std::int32_t index { 0 };
};

#pragma once

// Takes a track event out of its track list, keeping its index so that undo
// puts it back there.

#include "engine/MCommand.h"

#include <cstdint>

class MRemoveTrackCommand : public MCommand {
    TARVEX_CLASS(MRemoveTrackCommand)

    MRemoveTrackCommand() = default;
    // Takes over the caller's reference on the track event.
    MRemoveTrackCommand(MEvent* track, MDataNode* node) : track(track), node(node) { }
    MRemoveTrackCommand(const MRemoveTrackCommand& other);
    ~MRemoveTrackCommand() override;

    CmObject* clone() const override { return new MRemoveTrackCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

    std::int32_t getIndex() const { return index; }

private:
    MEvent* track { nullptr };
    MDataNode* node { nullptr };
    std::int32_t index { -1 };
};

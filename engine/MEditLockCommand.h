#pragma once

// Sets an event's edit locks from a three-bit mask by exchange (position,
// size, all other edits); a mask equal to the event's records nothing.

#include "engine/MCommand.h"

#include <cstdint>

class MEditLockCommand : public MCommand {
    TARVEX_CLASS(MEditLockCommand)

    // Bits of a lock mask.
    static constexpr std::uint16_t positionLock { 0x1 };
    static constexpr std::uint16_t sizeLock { 0x2 };
    static constexpr std::uint16_t otherEditsLock { 0x4 };

    MEditLockCommand() = default;
    MEditLockCommand(MEvent* event, MDataNode* node, std::uint16_t mask) : event(event), node(node), mask(mask) { }

    CmObject* clone() const override { return new MEditLockCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

    // The event's locks as a mask.
    static std::uint16_t lockMaskOf(const MEvent* event);

private:
    MEvent* event { nullptr };  // not owned
    MDataNode* node { nullptr };  // not owned
    std::uint16_t mask { 0 };
};

#pragma once

// The input port of an engine mixer channel: it takes audio segments, and an invalidation
// reaching it goes on to the engine driver's input port of the channel's number.

#include "devices/PInput.h"

#include <cstdint>

class ZSPChannel;

class ZSPChannelInput : public PInput {
    TARVEX_CLASS(ZSPChannelInput)

    static constexpr const char* portName { "Input" };
    static constexpr const char* dataClassName { "PAudioSegment" };
    static constexpr const char* engineDriverClass { "ZSPDeck" };
    static constexpr std::intptr_t noPosition { -1 };

    // A port without channel, as the class factory makes it.
    ZSPChannelInput() = default;
    ZSPChannelInput(PDevice* device, ZSPChannel* owner);

    bool acceptsData(const char* dataClass) const override;
    // Passed on to the engine driver's input of the owning channel; the pending position ends.
    bool invalidate(std::intptr_t argument) override;

    ZSPChannel* getOwner() const { return owner; }
    std::intptr_t getPendingPosition() const { return pendingPosition; }
    void setPendingPosition(std::intptr_t position) { pendingPosition = position; }

private:
    // Not retained: the channel owns the port.
    ZSPChannel* owner { nullptr };
    std::intptr_t pendingPosition { noPosition };
};

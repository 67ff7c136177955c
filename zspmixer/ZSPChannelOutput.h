#pragma once

// The output port of an engine mixer channel: it carries audio segments.

#include "devices/POutput.h"

class ZSPChannelOutput : public POutput {
    TARVEX_CLASS(ZSPChannelOutput)

    static constexpr const char* portName { "Output" };
    static constexpr const char* dataClassName { "PAudioSegment" };

    ZSPChannelOutput() = default;
    explicit ZSPChannelOutput(PDevice* device) : POutput(device, portName) { }

    bool acceptsData(const char* dataClass) const override;
};

#pragma once

// The routing of one master insert slot: per master channel, which operator input takes
// the channel and which operator output gives it back. An operator reference is an
// operator id, passThrough (the slot leaves the channel alone) or none.

#include "collect/CmObject.h"

#include <cstdint>
#include <vector>

class FStream;

class AOPatch : public CmObject {
    TARVEX_CLASS(AOPatch)
public:
    static constexpr int passThrough { -1 };
    static constexpr int none { -2 };
    static constexpr int defaultChannels { 8 };
    // A stored patch of more channels than this is damaged.
    static constexpr int largestStoredCount { 64 };

    AOPatch() : AOPatch(defaultChannels, 0) { }
    AOPatch(int channels, int slot);
    AOPatch(const AOPatch& other) = default;
    AOPatch& operator=(const AOPatch& other) = default;

    // Takes the other's count and routing; the slot stays.
    void assign(const AOPatch& other);
    int getChannelCount() const { return static_cast<int>(inputOperator.size()); }
    int getSlotIndex() const { return slotIndex; }
    bool setInput(int channel, int op, int index);
    bool setOutput(int channel, int op, int index);
    bool getInput(int channel, int& op, int& index) const;
    bool getOutput(int channel, int& op, int& index) const;

    // Operators hosting a plug-in are stored by the plug-in's identifier, since operator ids
    // last only while the program runs; a stored identifier reads back as the operator the
    // graph now holds in this patch's slot.
    bool write(FStream& stream) const;
    bool read(FStream& stream);

private:
    bool validChannel(int channel) const { return channel >= 0 && channel < getChannelCount(); }
    static std::int32_t storedReference(int op);
    std::int32_t loadedReference(std::int32_t stored) const;

    int slotIndex { 0 };
    std::vector<int> inputOperator;
    std::vector<int> inputChannel;
    std::vector<int> outputOperator;
    std::vector<int> outputChannel;
};

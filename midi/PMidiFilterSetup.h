#pragma once

// Which incoming MIDI messages a MIDI track records and which it echoes
// (thru): blocked message types per path, blocked channels and blocked
// controllers. Edited on the GUI thread and read by the input threads
// without a lock: every word is an atomic, and a store computes the new
// words before it writes each once, so a reader never sees a set emptied
// halfway.

#include "collect/CmObject.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class PMidiFilterSetup : public CmObject {
    TARVEX_CLASS(PMidiFilterSetup)

    // Record bits of the types; the thru bit of a type is its record bit << thruShift.
    static constexpr std::uint32_t noteBit { 0x1 };
    static constexpr std::uint32_t polyPressureBit { 0x2 };
    static constexpr std::uint32_t controllerBit { 0x4 };
    static constexpr std::uint32_t programChangeBit { 0x8 };
    static constexpr std::uint32_t aftertouchBit { 0x10 };
    static constexpr std::uint32_t pitchBendBit { 0x20 };
    static constexpr std::uint32_t sysexBit { 0x40 };
    static constexpr int thruShift { 7 };
    static constexpr std::uint32_t typeBitsMask { 0x3FFF };
    // The thru bits of every channel message type (not system exclusive).
    static constexpr std::uint32_t channelThruBits { 0x1F80 };
    // System exclusive blocked on both paths.
    static constexpr std::uint32_t defaultTypeFlags { 0x2040 };
    static constexpr int channelCount { 16 };
    static constexpr int controllerCount { 128 };

    PMidiFilterSetup() = default;
    PMidiFilterSetup(const PMidiFilterSetup& other);
    PMidiFilterSetup& operator=(const PMidiFilterSetup& other);

    CmObject* clone() const override { return new PMidiFilterSetup(*this); }
    // typeFlags and channelMask (int32 each), then the controllers as a bit set.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Whether the type of the status is blocked on that path; below 0x80 never.
    bool isRecordFiltered(std::uint8_t status) const;
    bool isThruFiltered(std::uint8_t status) const;
    bool isChannelFiltered(int channel) const;
    void setChannelFiltered(int channel, bool on);
    bool isControllerFiltered(int controller) const;
    void setControllerFiltered(int controller, bool on);
    // Replaces the blocked controllers with the listed numbers.
    void storeControllers(const std::vector<int>& controllers);
    // The blocked controllers, ascending.
    std::vector<int> getFilteredControllers() const;

    std::uint32_t getTypeFlags() const { return typeFlags.load(std::memory_order_relaxed); }
    void setTypeFlags(std::uint32_t flags) { typeFlags.store(flags, std::memory_order_relaxed); }
    std::uint32_t getChannelMask() const { return channelMask.load(std::memory_order_relaxed); }
    void setChannelMask(std::uint32_t mask) { channelMask.store(mask, std::memory_order_relaxed); }

    // The record bit of a status's type; 0 below 0x80.
    static std::uint32_t recordBitOf(std::uint8_t status);

private:
    using ControllerWords = std::array<std::uint32_t, controllerCount / 32>;
    void storeWords(const ControllerWords& words);

    std::atomic<std::uint32_t> typeFlags { defaultTypeFlags };
    std::atomic<std::uint32_t> channelMask { 0 };
    std::array<std::atomic<std::uint32_t>, controllerCount / 32> controllers {};
};

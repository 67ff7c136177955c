#pragma once

// One effect slot as the mixer's stored state holds it: the slot, the plug-in's reference,
// its program, mix word and switch, and its bank. Reading checks every field and reads
// past the bank; no plug-in is installed from it (the mixer's effect slots are not hosted).

#include <cstdint>
#include <string>

class FStream;

class ZSPEffectSlotRecord {
public:
    // Slot numbers above this, and banks larger than this, mark a damaged record.
    static constexpr std::uint32_t largestSlot { 32 };
    static constexpr std::uint32_t largestBank { 0x0FFFFFFF };
    // Longer references are damaged records too.
    static constexpr std::int32_t longestReference { 65536 };

    // False for a damaged record: a slot or bank size out of bounds, a bank larger than the
    // bytes that follow, or a reference that cannot be read.
    bool read(FStream& stream);

    std::uint32_t slot { 0 };
    std::string reference;
    std::int16_t program { 0 };
    std::int16_t mixWord { 0 };
    std::int16_t on { 0 };
    std::uint32_t bankSize { 0 };
};

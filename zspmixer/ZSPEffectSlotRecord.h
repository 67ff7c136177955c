#pragma once

// One effect slot as the mixer's stored state holds it: the slot, the plug-in's reference,
// its program, mix word and switch, and its bank. Written from the plug-in host's slot;
// read with every field checked and the bank kept, so that nothing is installed from a
// record until the whole mixer state has been read.

#include <cstdint>
#include <string>
#include <vector>

class FStream;
class ZSPMixerDevice;

class ZSPEffectSlotRecord {
public:
    // Slot numbers above this, and banks larger than this, mark a damaged record.
    static constexpr std::uint32_t largestSlot { 32 };
    static constexpr std::uint32_t largestBank { 0x0FFFFFFF };
    // Longer references are damaged records too.
    static constexpr std::int32_t longestReference { 65536 };
    static constexpr const char* notFoundText { "Sorry, the plug-in \"%s\" could not be found for %s %d!" };
    static constexpr const char* saveFailedText { "An unknown exception occurred while saving the effect %s." };

    enum class Written { nothing, written, failed };
    // The effect in the host's slot of that kind: nothing when the host cannot describe
    // one. When the plug-in throws meanwhile the stream goes back to where the record
    // began and the user is told (failed).
    static Written write(FStream& stream, int kind, int slot, const ZSPMixerDevice& mixer);
    // Whether write would write a record for the slot.
    static bool isWritable(int kind, int slot);

    // False for a damaged record: a slot or bank size out of bounds, a bank larger than the
    // bytes that follow, or a reference that cannot be read.
    bool read(FStream& stream);
    // Into the mixer's slot of that kind (of slots slots): the plug-in the reference names
    // is installed, takes the bank, the mix word, the switch and the program. A plug-in that
    // cannot be found is reported and the slot stays empty; an empty reference or a slot
    // out of range installs nothing.
    void install(ZSPMixerDevice& mixer, int kind, int slots) const;

    std::uint32_t slot { 0 };
    std::string reference;
    std::int16_t program { 0 };
    std::int16_t mixWord { 0 };
    std::int16_t on { 0 };
    std::vector<char> bank;
};

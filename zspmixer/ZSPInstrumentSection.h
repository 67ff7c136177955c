#pragma once

// The instruments' section of the mixer's stored state (the master record): written and
// applied by the instrument slots of the plug-in host above, which install themselves.
// Without them the section holds no instrument. Its form: a count, then per instrument
// an effect-slot record and a channel block (a count, then per output its index, the
// length of the channel's record and the record).

#include <cstdint>

class FStream;
class ZSPMixerDevice;

class ZSPInstrumentSection {
public:
    // At most these many instruments, and channel records per instrument.
    static constexpr std::int32_t slots { 8 };
    static constexpr std::int32_t channelRecords { 128 };

    virtual ~ZSPInstrumentSection() = default;

    virtual bool write(FStream& stream, const ZSPMixerDevice& mixer);
    // A section skip has checked.
    virtual bool read(FStream& stream, ZSPMixerDevice& mixer);

    // Reads past one section or channel block, checking its form against the bytes left;
    // false for a damaged one.
    static bool skip(FStream& stream);
    static bool skipChannelBlock(FStream& stream);

    static ZSPInstrumentSection& current();
    // Null restores the section without instruments; the caller keeps the object alive.
    static void install(ZSPInstrumentSection* section);
};

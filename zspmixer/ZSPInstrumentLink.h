#pragma once

// What the engine mixer asks of the instrument slots of the plug-in host above, which
// install themselves: the instruments' section of the mixer's stored state (the master
// record), and the solo of an instrument's channel. Without them the section holds no
// instrument. Its form: a count, then per instrument an effect-slot record and a channel
// block (a count, then per output its index, the length of the channel's record and the
// record).

#include <cstdint>

class FStream;
class ZSPChannel;
class ZSPMixerDevice;

class ZSPInstrumentLink {
public:
    // At most these many instruments, and channel records per instrument.
    static constexpr std::int32_t slots { 8 };
    static constexpr std::int32_t channelRecords { 128 };

    virtual ~ZSPInstrumentLink() = default;

    virtual bool write(FStream& stream, const ZSPMixerDevice& mixer);
    // A section skip has checked.
    virtual bool read(FStream& stream, ZSPMixerDevice& mixer);
    // The user soloed an instrument's channel: the tracks that play the instrument follow.
    virtual void channelSoloed(const ZSPChannel* /*channel*/, bool /*on*/) { }

    // Reads past one section or channel block, checking its form against the bytes left;
    // false for a damaged one.
    static bool skip(FStream& stream);
    static bool skipChannelBlock(FStream& stream);

    static ZSPInstrumentLink& current();
    // Null restores the section without instruments; the caller keeps the object alive.
    static void install(ZSPInstrumentLink* section);
};

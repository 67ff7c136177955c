#pragma once

// The eight instrument slots of the operator graph: each holds the running operator of the
// instrument the plug-in manager put into that slot. They render every instrument once per
// engine block, map mixer channels back to their instruments, pass solo between an
// instrument's channels and the MIDI tracks that play it, and keep the instruments'
// channel settings in the mixer's stored state.

#include "aoperator/AInstrumentSlots.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class ANEffect;
class FStream;
class ZSPChannel;
class ZSPMixerDevice;
class ZspSynth;

class ZspSynthSlots : public AInstrumentSlots {
public:
    static constexpr const char* startUpHookName { "ZspSynth" };
    static constexpr int instrumentSlotKind { 4 };

    ZspSynthSlots();
    ~ZspSynthSlots() override;
    ZspSynthSlots(const ZspSynthSlots&) = delete;
    ZspSynthSlots& operator=(const ZspSynthSlots&) = delete;

    // The program's slots (made at start-up), or null.
    static ZspSynthSlots* global();

    void setInstrument(ANEffect* effect, int slot);
    void removeInstrument(int slot);
    void clear();
    ZspSynth* getOperator(int slot) const;

    // The graph's side.
    void setInstrument(int slot, ZspEffect* description) override;
    void enableInstrument(int slot, bool on) override;
    void removeAll() override { clear(); }
    void processAll() override;
    void prepareAll() override;
    bool anyRendering() const override;

    ANEffect* findEffectOfChannel(const ZSPChannel* channel) const;
    void collectChannels(const ANEffect* effect, std::vector<ZSPChannel*>& list) const;
    void soloInstrumentOf(const ZSPChannel* channel, bool on);
    // Output index | slot << 16.
    bool getChannelCode(const ZSPChannel* channel, std::int32_t& code) const;

    // The instrument slots block of the mixer's stored state.
    bool writeTo(FStream& stream, const ZSPMixerDevice& mixer) const;
    bool readFrom(FStream& stream, ZSPMixerDevice& mixer);

private:
    std::array<std::atomic<ZspSynth*>, slotCount> slots {};
};

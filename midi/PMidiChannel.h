#pragma once

// The mixer channel of a MIDI track: volume, pan, mute, solo and the track's
// MIDI settings as values under the mixer's channel parameter ids, for the
// track mixer and the remote surfaces. It sends no MIDI itself.

#include "collect/FSharedHolder.h"
#include "devices/PChannel.h"

#include <cstdint>

class UIntValue;
class UValue;

class PMidiChannel : public PChannel {
    TARVEX_CLASS(PMidiChannel)

    // The program-wide channel parameter ids.
    static constexpr std::int32_t volumeId { 1025 };
    static constexpr std::int32_t panId { 1026 };
    static constexpr std::int32_t muteId { 1027 };
    static constexpr std::int32_t soloId { 1028 };
    static constexpr std::int32_t selectId { 4000 };
    static constexpr std::int32_t recordId { 4002 };
    static constexpr std::int32_t programId { 4004 };
    static constexpr std::int32_t bankId { 4005 };
    static constexpr std::int32_t midiChannelId { 4006 };
    static constexpr std::int32_t inputId { 4007 };
    static constexpr std::int32_t outputId { 4008 };
    static constexpr std::int32_t fullVolume { 127 };
    // The window kind of the channel's strip.
    static constexpr int stripWindowKind { 1000 };
    // The strip's layer, above this one, puts in how its strips are made.
    using StripFactory = CmObject* (*)(PMidiChannel* channel);
    static void setStripFactory(StripFactory factory);

    // The owner (the track event) is not retained.
    PMidiChannel(const char* name, CmObject* owner);
    ~PMidiChannel() override;

    CmObject* clone() const override { return nullptr; }
    // The id's value, with the channel as its client and the id as tag; null for other ids.
    UValue* getParameter(std::int32_t id) const override;
    // A strip for kind 1000; null without a strip factory.
    CmObject* openWindow(int kind) override;
    bool applyMute(bool mute) override;
    bool applySolo(bool solo) override;
    void setMute(bool on);
    void setSolo(bool on);

    CmObject* getOwner() const { return owner; }

private:
    UValue* valueOf(std::int32_t id) const;

    CmObject* owner { nullptr };
    FSharedHolder<UIntValue> volume;
    FSharedHolder<UIntValue> pan;
    FSharedHolder<UValue> mute;
    FSharedHolder<UValue> solo;
    FSharedHolder<UValue> select;
    FSharedHolder<UValue> record;
    FSharedHolder<UIntValue> program;
    FSharedHolder<UIntValue> bank;
    FSharedHolder<UIntValue> midiChannel;
    FSharedHolder<UIntValue> input;
    FSharedHolder<UIntValue> output;
};

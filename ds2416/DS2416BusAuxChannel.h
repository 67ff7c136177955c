#pragma once

// A bus or aux master of the DS2416 card: fader, mute and meters. A fader or mute moved
// on the card is taken over at the next idle tick as if the user had moved it.

#include "ds2416/DS2416BaseChannel.h"

class DS2416BusAuxChannel : public DS2416BaseChannel {
    TARVEX_CLASS(DS2416BusAuxChannel)

    static constexpr std::int32_t volumeId { 0 };
    static constexpr std::int32_t faderModeId { 1 };
    static constexpr std::int32_t meterId { 2 };
    static constexpr std::int32_t meterHoldId { 3 };
    static constexpr std::int32_t meterModeId { 4 };
    static constexpr std::int32_t muteId { 7 };
    // Card channels from this one on are aux masters.
    static constexpr int firstAuxCardChannel { 32 };

    DS2416BusAuxChannel() = default;
    DS2416BusAuxChannel(const char* name, DS2416Device* device, int channelId);

    CmObject* clone() const override { return nullptr; }
    int getNumParameters() const override { return 2; }
    std::int32_t getParameterId(int index) const override;
    UValue* getParameter(std::int32_t id) const override;
    const char* nameOfTag(std::int32_t id) const override;
    const char* shortNameOfTag(std::int32_t id) const override;
    void getTagRange(int& first, int& last) const override;
    int sendToCard(std::int32_t id, int value) override;
    void readCard() override;
};

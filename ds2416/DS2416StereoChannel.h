#pragma once

// The stereo master of a DS2416 board: a DS2416 channel on card channel 38 with a
// second meter for the right side on card channel 39.

#include "ds2416/DS2416Channel.h"

class DS2416StereoChannel : public DS2416Channel {
    TARVEX_CLASS(DS2416StereoChannel)

    static constexpr const char* stereoName { "Stereo" };
    static constexpr std::int32_t rightMeterId { 5 };
    static constexpr std::int32_t rightMeterHoldId { 6 };
    static constexpr std::int32_t phaseId { 13 };

    DS2416StereoChannel() = default;
    DS2416StereoChannel(const char* name, DS2416Device* device, int channelId);

    CmObject* clone() const override { return nullptr; }
    UValue* getParameter(std::int32_t id) const override;
    const char* nameOfTag(std::int32_t id) const override;
    DS2416ViewConfigValue* createViewConfigValue(int section) const override;
    // The meter signal point reaches both meters; the phase is not the master's.
    int sendToCard(std::int32_t id, int value) override;
    void readCard() override;
};

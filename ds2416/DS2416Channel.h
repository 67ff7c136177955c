#pragma once

// A mono strip of the DS2416 card: fader, mute, pan, attenuator, four EQ bands and
// dynamics, with meters and gain reduction read back on every idle tick.

#include "ds2416/DS2416BaseChannel.h"

#include <cstdint>

class DS2416EqQValue;
class DS2416EqTypeValue;
class DS2416FaderValue;
class DS2416PanValue;
class UIntValue;

class DS2416Channel : public DS2416BaseChannel {
    TARVEX_CLASS(DS2416Channel)

    // Parameter ids.
    static constexpr std::int32_t volumeId { 0 };
    static constexpr std::int32_t faderModeId { 1 };
    static constexpr std::int32_t meterId { 2 };
    static constexpr std::int32_t meterHoldId { 3 };
    static constexpr std::int32_t meterModeId { 4 };
    static constexpr std::int32_t muteId { 7 };
    static constexpr std::int32_t panId { 9 };
    static constexpr std::int32_t panModeId { 10 };
    static constexpr std::int32_t attenuatorId { 12 };
    static constexpr std::int32_t selectId { 17 };
    // Band b: frequency firstEqId + 5b, then gain, Q, type, bypass.
    static constexpr std::int32_t firstEqId { 20 };
    static constexpr std::int32_t eqFrequencyOffset { 0 };
    static constexpr std::int32_t eqGainOffset { 1 };
    static constexpr std::int32_t eqQOffset { 2 };
    static constexpr std::int32_t eqTypeOffset { 3 };
    static constexpr std::int32_t eqBypassOffset { 4 };
    // Dynamics: on, threshold, ratio, attack, release, gain, knee, input, key-in, link,
    // type, range, width, hold, decay, make-up gain.
    static constexpr std::int32_t firstDynamicsId { 40 };
    static constexpr std::int32_t lastDynamicsId { 55 };
    static constexpr std::int32_t reductionId { 56 };
    // The Q codes of the outer bands that pick the filter and the shelving shapes.
    static constexpr int filterShapeQ { -1 };
    static constexpr int shelvingShapeQ { 41 };
    static constexpr int bands { 4 };

    DS2416Channel() = default;
    DS2416Channel(const char* name, DS2416Device* device, int channelId);
    DS2416Channel(const DS2416Channel&) = delete;
    DS2416Channel& operator=(const DS2416Channel&) = delete;
    ~DS2416Channel() override;

    CmObject* clone() const override { return nullptr; }
    int getNumParameters() const override;
    std::int32_t getParameterId(int index) const override;
    UValue* getParameter(std::int32_t id) const override;
    const char* nameOfTag(std::int32_t id) const override;
    const char* shortNameOfTag(std::int32_t id) const override;
    void getTagRange(int& first, int& last) const override;
    bool isLinkable(std::int32_t id) const override;
    int sendToCard(std::int32_t id, int value) override;
    void readCard() override;

    // What the device's solo and mute logic decides; here the mute goes to the card.
    virtual void setMuted(bool on);
    virtual void setSoloed(bool) { }

    DS2416FaderValue* getFader() const { return fader; }
    DS2416PanValue* getPan() const { return pan; }

protected:
    // The channel's own reads of the idle tick, for the kinds that read more first.
    void readChannelCard();

private:
    void makeValues();
    void setInitialState();
    void sendEq(int band, int offset, int value);
    void sendQ(int band, int value);
    void readBand(int band);
    void readDynamics();

    DS2416FaderValue* fader { nullptr };
    UIntValue* faderMode { nullptr };
    DS2416PanValue* pan { nullptr };
    DS2416EqTypeValue* eqType[bands] {};
    DS2416EqQValue* eqQ[bands] {};
};

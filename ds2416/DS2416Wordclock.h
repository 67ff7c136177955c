#pragma once

// The clock section of a DS2416 board as a channel (ids 88 and 89): clock source,
// detected sample rate, vari-speed, digital-output format and the two LEDs. On every
// idle tick it follows the card's detected rate and clock source.

#include "ds2416/DS2416BaseChannel.h"

#include <cstdint>

class DS2416Wordclock : public DS2416BaseChannel {
    TARVEX_CLASS(DS2416Wordclock)

    static constexpr int firstId { 88 };
    static constexpr std::int32_t frequencyTag { 0 };
    static constexpr std::int32_t clockSourceTag { 1 };
    static constexpr std::int32_t digitalOutFormatTag { 2 };
    static constexpr std::int32_t variSpeedTag { 3 };
    static constexpr std::int32_t firstLedTag { 4 };
    static constexpr std::int32_t secondLedTag { 5 };

    DS2416Wordclock() = default;
    DS2416Wordclock(const char* name, DS2416Device* device, int channelId);

    CmObject* clone() const override { return nullptr; }
    // A new clock view of this board, whatever the kind; the caller holds it.
    CmObject* openWindow(int kind) override;
    UValue* getParameter(std::int32_t id) const override;
    // The detected rate is not stored.
    void getTagRange(int& first, int& last) const override;
    // Clock changes are never recorded; a source the card cannot use springs back.
    int sendToCard(std::int32_t id, int value) override;
    // The idle tick.
    void readCard() override;

    std::uint8_t getSampleRateCode() const { return sampleRateCode; }

private:
    std::uint8_t sampleRateCode { 0 };
};

#pragma once

// The automation of a DS2416 channel: playback only. It plays stored parameter events
// into the channel's values and the card; recording adds nothing.

#include "devices/PAutomation.h"

class DS2416ChannelAutomation : public PAutomation {
    TARVEX_CLASS(DS2416ChannelAutomation)

    DS2416ChannelAutomation() = default;

    CmObject* clone() const override { return nullptr; }
    // Nothing is recorded.
    void recordValue(double, std::int32_t, float, bool) override { }
    // While Read is on: the event's value, truncated toward zero, reaches the value of its
    // id and the card, unless the user holds that control or the value is already there.
    void playEvent(PEvent* event) override;
};

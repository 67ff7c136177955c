#pragma once

// A lamp button of the MotorMix, addressed by zone and port: its lamp
// follows the bound value (dark at the value's minimum, lit otherwise).

#include "remote/PRemoteButton.h"

#include <cstdint>

class PMotorMixRemote;

class PMotorMixButton : public PRemoteButton {
    TARVEX_CLASS(PMotorMixButton)

    static constexpr std::uint8_t onFlag { 0x40 };
    static constexpr std::uint8_t blinkFlag { 0x50 };

    PMotorMixButton() = default;
    PMotorMixButton(const PMotorMixButton& other) = default;

    CmObject* clone() const override { return new PMotorMixButton(*this); }
    // Controller 0x0C = zone, then 0x2C = the off or the on code.
    void valueChanged() override;

    // The lamp's address: zone and port; the codes follow from the port.
    void setAddress(PMotorMixRemote* owner, int zoneNumber, int port);
    std::uint8_t getZone() const { return zone; }
    std::uint8_t getOnCode() const { return onCode; }
    std::uint8_t getBlinkCode() const { return blinkCode; }
    std::uint8_t getOffCode() const { return offCode; }

private:
    PMotorMixRemote* remote { nullptr };
    std::uint8_t zone { 0 };
    std::uint8_t onCode { onFlag };
    std::uint8_t blinkCode { blinkFlag };
    std::uint8_t offCode { 0 };
};

#pragma once

// A motor fader of the MotorMix: nine bits of position, echoed on the
// surface's 500-step scale as a high and a low controller.

#include "remote/PRemoteFader.h"

#include <cstdint>

class PMotorMixRemote;

class PMotorMixFader : public PRemoteFader {
    TARVEX_CLASS(PMotorMixFader)

    static constexpr std::int32_t faderRange { 511 };
    // Full scale of the echo: the surface's top is 500, not 511.
    static constexpr double echoScale { 500.0 };

    PMotorMixFader() : PMotorMixFader(nullptr, 0) { }
    PMotorMixFader(PMotorMixRemote* remote, int index);
    PMotorMixFader(const PMotorMixFader& other) = default;

    CmObject* clone() const override { return new PMotorMixFader(*this); }
    // Controller index = bits 8..2 of the echo, then index | 0x20 = bits 1..0 at the top.
    void valueChanged() override;

    void setRemote(PMotorMixRemote* owner, int stripIndex);
    int getIndex() const { return index; }

private:
    PMotorMixRemote* remote { nullptr };
    std::int16_t index { 0 };
};

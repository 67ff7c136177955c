#pragma once

// A continuous element of a surface (fader, knob, joystick axis).

#include "remote/PRemoteControl.h"

class PRemoteFader : public PRemoteControl {
    TARVEX_CLASS(PRemoteFader)

    PRemoteFader() = default;
    PRemoteFader(const char* name, UValue* value) : PRemoteControl(name, value) { }
    PRemoteFader(const PRemoteFader& other) = default;

    CmObject* clone() const override { return new PRemoteFader(*this); }
};

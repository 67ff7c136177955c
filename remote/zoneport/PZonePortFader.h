#pragma once

// A motor fader of a zone-and-port console: its position is sent to the
// console on every change of the bound value and at once when it is touched,
// so that the motor follows. The class is no registered kind: each console
// kind registers its own fader.

#include "remote/PRemoteFader.h"

class PZonePortRemote;

class PZonePortFader : public PRemoteFader {
public:
    // Range 32767, no value.
    PZonePortFader(PZonePortRemote* remote, int index);

    // The bound value's position goes to the console.
    void valueChanged() override;
    // The base behaviour, then the position is sent.
    void setTouched(bool touched) override;

    PZonePortRemote* getRemote() const { return remote; }
    int getIndex() const { return index; }

private:
    PZonePortRemote* remote { nullptr };  // the owner
    int index { 0 };
};

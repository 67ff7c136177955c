#pragma once

// The solo or mute switch of a DS2416 channel.

#include "gui/values/UValue.h"

class DS2416SoloMuteValue : public UValue {
    TARVEX_CLASS(DS2416SoloMuteValue)

    DS2416SoloMuteValue() = default;
    DS2416SoloMuteValue(const DS2416SoloMuteValue& other) = default;

    CmObject* clone() const override { return new DS2416SoloMuteValue(*this); }
};

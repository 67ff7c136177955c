#pragma once

// One parameter of a plug-in effect as a value 0..1: its text is the plug-in's own display
// text, its integer view counts 0..32767, and it lets go of the effect when the effect goes.

#include "gui/values/UFloatValue.h"

#include <cstdint>

class ANEffect;

class ZSPParamValue : public UFloatValue {
    TARVEX_CLASS(ZSPParamValue)

    // The integer view's fixed range.
    static constexpr int integerMax { 0x7FFF };
    // Set while automation writing hands the parameter to the user or the plug-in:
    // automation playback leaves the value alone until the transport stops.
    static constexpr std::uint32_t touchedBit { userEditLockBit };
    // The text of a bound parameter whose effect went away.
    static constexpr const char* undefinedText { "Undefined" };
    // The plug-in's display text is read into a buffer of this size.
    static constexpr int displayTextSize { 100 };

    // Unbound: no effect, index -1.
    ZSPParamValue() = default;
    // Bound to parameter index of the effect, showing the plug-in's current value.
    ZSPParamValue(ANEffect* effect, std::int32_t index);
    // A copy keeps range and flags and is unbound.
    ZSPParamValue(const ZSPParamValue& other);
    ZSPParamValue& operator=(const ZSPParamValue&) = delete;
    ~ZSPParamValue() override;

    CmObject* clone() const override { return new ZSPParamValue(*this); }
    // The effect going away (change 2) unbinds the value.
    void update(CmObject* sender, FChangeMessage message) override;

    void setValue(int value) override;
    int getValue() const override;
    int getMin() const override { return 0; }
    void setMin(int) override { }
    int getMax() const override { return integerMax; }
    void setMax(int) override { }

    void toString(CmText& out) const override;
    void fromString(const char* text) override;

    // Takes the plug-in's current value of the parameter.
    void refresh();
    bool isTouched() const { return (getFlags() & touchedBit) != 0; }

    ANEffect* getEffect() const { return effect; }
    std::int32_t getIndex() const { return index; }

private:
    bool isBound() const { return index >= 0; }

    ANEffect* effect { nullptr };
    std::int32_t index { -1 };
};

#pragma once

// The name of the effect in a slot, as a value a display cell shows: taken
// from the name of the slot's effect-choice parameter, "No Effect" when the
// slot is empty. Its number is never used.

#include "gui/values/UIntValue.h"

#include <cstdint>

class PPageGroupRemoteBank;

class URemoteEffectValue : public UIntValue {
    TARVEX_CLASS(URemoteEffectValue)

    static constexpr const char* noEffectText { "No Effect" };
    static constexpr int choiceTextWidth { 10 };

    URemoteEffectValue() : URemoteEffectValue(nullptr, 0, 0, 0) { }
    URemoteEffectValue(PPageGroupRemoteBank* bank, std::int32_t typeTag, std::int32_t typeDevice,
                       std::int32_t typeChannel);
    CmObject* clone() const override { return new URemoteEffectValue(*this); }
    void toString(CmText& out) const override;

    // A parameter's name without its value text and without the word before the first blank.
    static std::string effectName(const std::string& parameterName, const std::string& valueText);

private:
    PPageGroupRemoteBank* bank;
    std::int32_t typeTag;
    std::int32_t typeDevice;
    std::int32_t typeChannel;
};

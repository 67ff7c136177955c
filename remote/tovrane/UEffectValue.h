#pragma once

// The name of the effect an effect page group shows, as the text of a value:
// the name of the effect's first parameter without its leading word and
// without the parameter's own text, or "No Effect".

#include "gui/values/UIntValue.h"

#include <cstdint>

class PTovraneRemoteBank;

class UEffectValue : public UIntValue {
    TARVEX_CLASS(UEffectValue)

    static constexpr const char* noEffectText { "No Effect" };

    UEffectValue() : UEffectValue(nullptr, 0, 0, -1) { }
    UEffectValue(PTovraneRemoteBank* bank, std::int32_t firstParam, int device, std::int32_t channel)
        : UIntValue(0, 1), bank(bank), firstParam(firstParam), device(device), channel(channel) { }
    CmObject* clone() const override { return new UEffectValue(*this); }
    void toString(CmText& out) const override;

    // The effect's name alone, empty when there is none (the titles').
    static CmText effectName(const PTovraneRemoteBank* bank, std::int32_t firstParam, int device, std::int32_t channel);

private:
    PTovraneRemoteBank* bank { nullptr };
    std::int32_t firstParam { 0 };
    int device { 0 };
    std::int32_t channel { -1 };
};

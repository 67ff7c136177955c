#include "remote/tovrane/UEffectValue.h"

#include "collect/FClass.h"
#include "remote/tovrane/PTovraneRemoteBank.h"

TARVEX_DEFINE_CLASS(UEffectValue, UIntValue, 0)

namespace {

constexpr int effectParameterTextWidth { 10 };

}  // namespace

CmText UEffectValue::effectName(const PTovraneRemoteBank* bank, std::int32_t firstParam, int device,
                                std::int32_t channel) {
    CmText name;
    CmText parameter;
    if (!bank) return name;
    bank->getParameterNameOf(firstParam, device, channel, name);
    bank->getParameterTextOf(firstParam, device, channel, parameter, effectParameterTextWidth);
    if (!parameter.isEmpty())
        if (const int at = name.findText(parameter); at >= 0) name = name.substring(0, at);
    if (const int blank = name.findChar(' '); blank >= 0) name.erase(0, blank + 1);
    return name;
}

void UEffectValue::toString(CmText& out) const {
    out = effectName(bank, firstParam, device, channel);
    if (out.getLength() < 2) out.assign(noEffectText);
}

#include "remote/mackie/URemoteEffectValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "remote/mackie/PPageGroupRemoteBank.h"

TARVEX_DEFINE_CLASS(URemoteEffectValue, UIntValue, 0)

URemoteEffectValue::URemoteEffectValue(PPageGroupRemoteBank* bank, std::int32_t typeTag, std::int32_t typeDevice,
                                       std::int32_t typeChannel)
    : UIntValue(0, 1), bank(bank), typeTag(typeTag), typeDevice(typeDevice), typeChannel(typeChannel) {
}

std::string URemoteEffectValue::effectName(const std::string& parameterName, const std::string& valueText) {
    std::string name = parameterName;
    if (!valueText.empty()) {
        const auto found = name.find(valueText);
        if (found != std::string::npos) name.erase(found);
    }
    const auto blank = name.find(' ');
    if (blank != std::string::npos) name.erase(0, blank + 1);
    return name;
}

void URemoteEffectValue::toString(CmText& out) const {
    CmText parameterName;
    CmText valueText;
    if (bank) {
        bank->getParameterName(typeTag, typeDevice, typeChannel, parameterName);
        bank->getParameterText(typeTag, typeDevice, typeChannel, valueText, choiceTextWidth);
    }
    const std::string name = effectName(parameterName.getChars() ? parameterName.getChars() : "",
                                        valueText.getChars() ? valueText.getChars() : "");
    out.assign(name.size() > 1 ? name.c_str() : noEffectText);
}

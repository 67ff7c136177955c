#include "midi/PBankValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

#include <cctype>

TARVEX_DEFINE_CLASS(PBankValue, UIntValue, 0)

PBankValue::PBankValue(int bank) : UIntValue(off, highestBank) {
    storeValue(constrain(bank));
}

void PBankValue::toString(CmText& out) const {
    if (getValue() == off) {
        out.assign(getTranslatedString(&offText));
        return;
    }
    UIntValue::toString(out);
}

void PBankValue::fromString(const char* text) {
    if (!text || !std::isdigit(static_cast<unsigned char>(*text))) {
        storeValue(off);
        return;
    }
    UIntValue::fromString(text);
}

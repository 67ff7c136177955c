#include "midi/PProgramValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

#include <cctype>
#include <cstdlib>
#include <string>

TARVEX_DEFINE_CLASS(PProgramValue, UIntValue, 0)

PProgramValue::PProgramValue(int program) : UIntValue(off, highestProgram) {
    storeValue(constrain(program));
}

void PProgramValue::toString(CmText& out) const {
    if (getValue() == off) {
        out.assign(getTranslatedString(&offText));
        return;
    }
    out.assign(std::to_string(getValue() + 1).c_str());
}

void PProgramValue::fromString(const char* text) {
    storeValue(0);
    if (!text || !std::isdigit(static_cast<unsigned char>(*text))) {
        userSetValue(off);
        return;
    }
    userSetValue(static_cast<int>(std::strtol(text, nullptr, 10)) - 1);
}

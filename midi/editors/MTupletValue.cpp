#include "midi/editors/MTupletValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

#include <cctype>

TARVEX_DEFINE_CLASS(MTupletValue, UIntValue, 0)

void MTupletValue::toString(CmText& out) const {
    if (getValue() < 2) {
        out.assign(offText);
        return;
    }
    UIntValue::toString(out);
}

void MTupletValue::fromString(const char* text) {
    if (!text || !std::isdigit(static_cast<unsigned char>(*text))) {
        storeValue(1);
        return;
    }
    UIntValue::fromString(text);
}
